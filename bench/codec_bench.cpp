// The BMP codec against its peers on the same bytes in memory: the readers a desktop user
// meets (Qt's QImage, ImageMagick through Magick++) and stb_image for decoding, memcpy of the
// file's bytes as the physical bound of every decode (into memory already
// mapped), allocating and filling an output picture as the bound for producing fresh
// pixels, and fwrite of the file's byte count for the writer. Files are built in memory
// at 4096 x 4096.
#include <unistd.h>

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpFile.h"
#include "graphics/bmp/BmpFormat.h"

#ifdef QUENMARK_BENCH_MAGICK
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <Magick++.h>
#pragma GCC diagnostic pop
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kSide = 4096;

// A photo-like picture: smooth gradients with noise, so no byte pattern is special.
PixelBuffer MakePhoto(int side) {
  PixelBuffer pixels(side, side);
  std::uint32_t state = 12345;
  for (int y = 0; y < side; ++y) {
    Pixel* row = pixels.Row(y);
    for (int x = 0; x < side; ++x) {
      state = state * 1664525u + 1013904223u;
      const unsigned noise = state >> 28;
      row[x] = RgbPixel((x / 16 + noise) & 0xFF, (y / 16 + noise) & 0xFF, ((x + y) / 32) & 0xFF);
    }
  }
  return pixels;
}

// A picture of at most 256 colours in horizontal runs of 1 to 64 pixels, the kind of
// content run-length coding is made for.
std::vector<std::uint8_t> MakeIndexedRuns(int side) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(side) * side);
  std::uint32_t state = 777;
  std::size_t i = 0;
  while (i < indices.size()) {
    state = state * 1664525u + 1013904223u;
    const std::size_t run = std::min<std::size_t>(1 + (state >> 26), indices.size() - i);
    std::fill_n(indices.begin() + static_cast<long>(i), run, static_cast<std::uint8_t>(state >> 8));
    i += run;
  }
  return indices;
}

Bytes Palette256() {
  Bytes table(256 * 4);
  for (int i = 0; i < 256; ++i) {
    table[i * 4] = static_cast<std::uint8_t>(i);
    table[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);
    table[i * 4 + 2] = static_cast<std::uint8_t>(i * 7);
  }
  return table;
}

// Headers for an 8-bit picture with a 256-colour table; compression 0 or 1 (RLE8).
Bytes IndexedHeader(int side, std::uint32_t compression, std::size_t dataSize) {
  Bytes file(14 + 40);
  const Bytes table = Palette256();
  file.insert(file.end(), table.begin(), table.end());
  file[0] = 'B';
  file[1] = 'M';
  bmp::WriteU32(&file[2], static_cast<std::uint32_t>(file.size() + dataSize));
  bmp::WriteU32(&file[10], static_cast<std::uint32_t>(file.size()));
  bmp::WriteU32(&file[14], 40);
  bmp::WriteU32(&file[18], static_cast<std::uint32_t>(side));
  bmp::WriteU32(&file[22], static_cast<std::uint32_t>(side));
  bmp::WriteU16(&file[26], 1);
  bmp::WriteU16(&file[28], 8);
  bmp::WriteU32(&file[30], compression);
  bmp::WriteU32(&file[34], static_cast<std::uint32_t>(dataSize));
  bmp::WriteU32(&file[46], 256);
  return file;
}

Bytes Indexed8File(int side) {
  const std::vector<std::uint8_t> indices = MakeIndexedRuns(side);
  const std::size_t stride = bmp::RowBytes(side, 8);
  Bytes data(stride * side);
  for (int y = 0; y < side; ++y)
    std::memcpy(&data[stride * y], &indices[static_cast<std::size_t>(side - 1 - y) * side], side);
  Bytes file = IndexedHeader(side, 0, data.size());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

Bytes Rle8File(int side) {
  const std::vector<std::uint8_t> indices = MakeIndexedRuns(side);
  Bytes data;
  for (int y = side - 1; y >= 0; --y) {
    const std::uint8_t* row = &indices[static_cast<std::size_t>(y) * side];
    for (int x = 0; x < side;) {
      int run = 1;
      while (x + run < side && run < 255 && row[x + run] == row[x]) ++run;
      data.push_back(static_cast<std::uint8_t>(run));
      data.push_back(row[x]);
      x += run;
    }
    data.insert(data.end(), {0, 0});  // end of line
  }
  data.insert(data.end(), {0, 1});  // end of picture
  Bytes file = IndexedHeader(side, 1, data.size());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

void DecodeOurs(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    DecodedBmp decoded = DecodeBmp(file);
    benchmark::DoNotOptimize(decoded.pixels.Row(0));
  }
}

void DecodeStb(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    int w = 0, h = 0, channels = 0;
    // Four channels out: the same 32-bit pixels our reader produces.
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) state.SkipWithError(stbi_failure_reason());
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

// Qt's reader, into the same 32-bit pixel layout ours gives (it reads 8-bit files into an
// indexed picture, so the conversion is part of getting pixels).
void DecodeQImage(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    const QImage image =
        QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP").convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) state.SkipWithError("QImage cannot read the file");
    benchmark::DoNotOptimize(image.constBits());
  }
}

#ifdef QUENMARK_BENCH_MAGICK
// ImageMagick's reader, then its pixels exported as 8-bit blue, green, red and alpha: the
// same 32-bit pixels ours gives. It may use every core (OpenMP), as it does for a user.
void DecodeMagick(benchmark::State& state, const Bytes& file) {
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    try {
      const Magick::Blob blob(file.data(), file.size());
      Magick::Image image;
      image.read(blob);
      out.resize(image.columns() * image.rows() * 4);
      image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, out.data());
      benchmark::DoNotOptimize(out.data());
    } catch (const Magick::Exception& e) {
      state.SkipWithError(e.what());
    }
  }
}
#endif

void Memcpy(benchmark::State& state, const Bytes& file) {
  Bytes copy(file.size(), 1);
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

// Allocating and filling a picture of the decoded size: what producing the output costs
// before any decoding (fresh memory has to be mapped in page by page).
void FillOutput(benchmark::State& state, const Bytes&) {
  for (auto _ : state) {
    PixelBuffer pixels(kSide, kSide);
    FillPixels(pixels, pixels.Bounds(), 0xFF000000u);
    benchmark::DoNotOptimize(pixels.Row(0));
  }
}

// The writer as saving uses it (rows streamed through its buffer into a file, here one in
// the page cache so that no disk is timed), and fwrite of the same byte count.
void EncodeOurs(benchmark::State& state, const PixelBuffer& pixels, int bits) {
  const std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), &std::fclose);
  const BmpEncoder encoder(pixels, bits);
  for (auto _ : state) {
    ::lseek(fileno(out.get()), 0, SEEK_SET);
    WriteBmp(fileno(out.get()), encoder);
  }
}

void Fwrite(benchmark::State& state, const Bytes& file) {
  const std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), &std::fclose);
  for (auto _ : state) {
    std::rewind(out.get());
    if (std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) state.SkipWithError("fwrite failed");
    std::fflush(out.get());
  }
}

// Registers "<what> <side>x<side>/<who>".
void Register(const char* what, const char* who, auto function, auto&&... args) {
  char name[128];
  std::snprintf(name, sizeof name, "%s %dx%d/%s", what, kSide, kSide, who);
  benchmark::RegisterBenchmark(name, function, args...)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#ifdef QUENMARK_BENCH_MAGICK
  Magick::InitializeMagick(argv[0]);
#endif
  const PixelBuffer photo = MakePhoto(kSide);

  // Files live as long as main: the benchmarks refer to them.
  static const Bytes file8 = Indexed8File(kSide);
  static const Bytes file24 = EncodeBmp(photo, 24);
  static const Bytes file32 = EncodeBmp(photo, 32);
  static const Bytes fileRle8 = Rle8File(kSide);

  const struct {
    const char* name;
    const Bytes& file;
    bool stb;
  } decodes[] = {{"decode 8bpp", file8, true},
                 {"decode 24bpp", file24, true},
                 {"decode 32bpp", file32, true},
                 {"decode RLE8", fileRle8, false}};
  for (const auto& d : decodes) {
    Register(d.name, "ours", DecodeOurs, d.file);
    Register(d.name, "peer:QImage", DecodeQImage, d.file);
#ifdef QUENMARK_BENCH_MAGICK
    Register(d.name, "peer:ImageMagick", DecodeMagick, d.file);
#endif
    if (d.stb) Register(d.name, "peer:stb_image", DecodeStb, d.file);
    Register(d.name, "peer:memcpy", Memcpy, d.file);
    Register(d.name, "peer:fill output", FillOutput, d.file);
  }
  static const PixelBuffer source = photo;
  Register("encode 24bpp", "ours", EncodeOurs, source, 24);
  Register("encode 24bpp", "peer:fwrite", Fwrite, file24);
  Register("encode 32bpp", "ours", EncodeOurs, source, 32);
  Register("encode 32bpp", "peer:fwrite", Fwrite, file32);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
