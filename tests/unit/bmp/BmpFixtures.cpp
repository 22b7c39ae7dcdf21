/*
 * Assembles BMP files in memory, runs them through the decoder and compares the resulting pixels.
 * BuildBmp sizes the zeroed headers and tables first, fills them by absolute offset through Poke16
 * and Poke32, then appends the pixel bytes. DecodeRoutes pairs a direct decode with
 * DecodeAsStream, so one test body can run over both. ReadBytes and WriteBytes move whole files to
 * and from disk unchanged.
 */
#include "BmpFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TestStream.h"

std::vector<std::uint8_t> BuildBmp(const BmpFields& f) {
  std::vector<std::uint8_t> file(14 + f.headerSize);
  // With a 40-byte header, three masks fill offsets 54 to 65 and the colour table starts at 66;
  // without masks it starts at 54.
  const std::size_t tableStart = file.size() + f.masks.size() * 4;
  const std::size_t pixelStart = tableStart + f.palette.size() * 4;
  // The added bytes are zero, so header fields not set below, such as the densities at 38 and 42,
  // read as 0.
  file.resize(pixelStart);
  file[0] = 'B';
  file[1] = 'M';
  Poke32(file, 2, static_cast<std::uint32_t>(pixelStart + f.pixelData.size()));
  Poke32(file, 10, static_cast<std::uint32_t>(pixelStart));
  Poke32(file, 14, f.headerSize);
  if (f.headerSize == 12) {
    Poke16(file, 18, static_cast<std::uint16_t>(f.width));
    Poke16(file, 20, static_cast<std::uint16_t>(f.height));
    Poke16(file, 22, f.planes);
    Poke16(file, 24, f.bitsPerPixel);
  } else {
    Poke32(file, 18, static_cast<std::uint32_t>(f.width));
    // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE, which marks
    // rows stored top first.
    Poke32(file, 22, static_cast<std::uint32_t>(f.height));
    Poke16(file, 26, f.planes);
    Poke16(file, 28, f.bitsPerPixel);
    Poke32(file, 30, f.compression);
    Poke32(file, 34, static_cast<std::uint32_t>(f.pixelData.size()));
    Poke32(file, 46, static_cast<std::uint32_t>(f.palette.size()));
  }
  for (std::size_t i = 0; i < f.masks.size(); ++i) Poke32(file, 14 + f.headerSize + 4 * i, f.masks[i]);
  for (std::size_t i = 0; i < f.palette.size(); ++i) Poke32(file, tableStart + 4 * i, f.palette[i]);
  file.insert(file.end(), f.pixelData.begin(), f.pixelData.end());
  return file;
}

DecodedBmp DecodeAsStream(const std::vector<std::uint8_t>& file, std::size_t piece) {
  StreamCount count;
  StreamWindow stream(TestStream(file, piece, count));
  return DecodeBmp(stream);
}

std::vector<DecodeRoute> DecodeRoutes() {
  return {
      {"from memory", [](const std::vector<std::uint8_t>& file) { return DecodeBmp(file); }},
      {"as a stream, a byte at a time", [](const std::vector<std::uint8_t>& file) { return DecodeAsStream(file, 1); }}};
}

void Poke16(std::vector<std::uint8_t>& file, std::size_t offset, std::uint16_t value) {
  // Low byte first, as BMP stores numbers; at() throws when the offset lies outside the file.
  file.at(offset) = static_cast<std::uint8_t>(value);
  file.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Poke32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
  Poke16(file, offset, static_cast<std::uint16_t>(value));
  Poke16(file, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

void ExpectSamePixels(const PixelBuffer& got, const PixelBuffer& want, Pixel (*expect)(Pixel)) {
  // Sizes come first so that At stays inside both pictures below. A failed ASSERT leaves only this
  // function, and the caller carries on.
  ASSERT_EQ(got.Width(), want.Width());
  ASSERT_EQ(got.Height(), want.Height());
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x) {
      const Pixel w = expect ? expect(want.At(x, y)) : want.At(x, y);
      ASSERT_EQ(got.At(x, y), w) << "at (" << x << ", " << y << ")";
    }
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, because writing to a failed stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}
