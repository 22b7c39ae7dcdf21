// Every file of the BMP sample suite, driven by its manifest: good files decode to their
// reference pictures, bad files are rejected with an Exception unless their pixel data is
// intact, questionable files are either rejected or decode to one of their references. Each
// file handed over as a stream, a byte at a time or all at once, fares as it does from memory.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "BmpFixtures.h"
#include "base/Exception.h"
#include "graphics/bmp/BmpDecoder.h"

namespace {

const std::filesystem::path kSuite = std::filesystem::path(QUENMARK_TEST_DATA_DIR) / "bmpsuite";

struct SuiteFile {
  std::string file;         // e.g. g/pal8.bmp
  std::string description;  // e.g. 9254B hdr=40 127x64 bpp=8 RGB
  std::vector<std::string> references;
  char group() const { return file[0]; }
};

std::vector<SuiteFile> ReadManifest() {
  std::ifstream in(kSuite / "MANIFEST.tsv");
  std::vector<SuiteFile> files;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    SuiteFile f;
    std::string refs;
    std::getline(fields, f.file, '\t');
    std::getline(fields, f.description, '\t');
    std::getline(fields, refs, '\t');
    if (f.file.size() < 2 || std::string("gbq").find(f.file[0]) == std::string::npos) continue;
    std::istringstream list(refs);
    for (std::string r; std::getline(list, r, ',');)
      if (r != "N/A" && r.ends_with(".png")) f.references.push_back(r);
    files.push_back(f);
  }
  return files;
}

std::vector<std::uint8_t> ReadSuiteFile(const std::string& name) {
  std::ifstream in(kSuite / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty when the picture matches the reference on red, green and blue within tolerance
// levels per channel, else a description of the first difference.
std::string Compare(const PixelBuffer& ours, const std::string& reference, int tolerance) {
  const QImage ref =
      QImage(QString::fromStdString((kSuite / "ref" / reference).string())).convertToFormat(QImage::Format_ARGB32);
  if (ref.isNull()) return reference + " cannot be read";
  if (ref.width() != ours.Width() || ref.height() != ours.Height()) return reference + " has another size";
  for (int y = 0; y < ref.height(); ++y) {
    const auto* expected = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
    for (int x = 0; x < ref.width(); ++x) {
      if (qAlpha(expected[x]) == 0) continue;  // no colour to compare with
      const Pixel got = ours.At(x, y);
      for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((got >> shift) & 0xFF);
        const int b = static_cast<int>((expected[x] >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
          std::ostringstream why;
          why << reference << " differs at (" << x << ", " << y << "): ours " << std::hex << got << ", reference "
              << expected[x];
          return why.str();
        }
      }
    }
  }
  return {};
}

// Empty when any of the file's references matches. Channels of other than 8 bits, as in
// 16-bit files and in the questionable files' odd masks, may round either way.
std::string MatchAnyReference(const SuiteFile& f, const DecodedBmp& decoded) {
  const int tolerance = decoded.bitsPerPixel == 16 || f.group() != 'g' ? 1 : 0;
  std::string why = "no reference";
  for (const std::string& ref : f.references) {
    why = Compare(decoded.pixels, ref, tolerance);
    if (why.empty()) return why;
  }
  return why;
}

void PrintTo(const SuiteFile& f, std::ostream* out) { *out << f.file; }

// Questionable files whose references rely on what the reader leaves out on purpose; for
// them a decoded picture must only have the right size.
bool ReferenceNeedsColourProfile(const SuiteFile& f) { return f.file == "q/rgb24prof2.bmp"; }

// Bad files whose only damage is to a density, the file size or the image size: fields that
// say nothing about the pixels. Their pixel data is that of g/pal1.bmp.
bool HasPal1sIntactPixels(const SuiteFile& f) {
  for (const char* name : {"b/baddens1.bmp", "b/baddens2.bmp", "b/badfilesize.bmp", "b/badbitssize.bmp"})
    if (f.file == name) return true;
  return false;
}

class BmpSuite : public testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuite, DecodesToReferenceOrIsRejected) {
  const SuiteFile& f = GetParam();
  const std::vector<std::uint8_t> bytes = ReadSuiteFile(f.file);
  ASSERT_FALSE(bytes.empty()) << f.file << " is missing";
  std::optional<DecodedBmp> decoded;
  std::string rejection;
  try {
    decoded = DecodeBmp(bytes);
  } catch (const Exception& e) {
    rejection = e.Message();
    EXPECT_FALSE(rejection.empty());
  }
  switch (f.group()) {
    case 'g':
      ASSERT_TRUE(decoded) << f.file << " rejected: " << rejection;
      EXPECT_EQ(MatchAnyReference(f, *decoded), "") << f.description;
      break;
    case 'b':
      if (HasPal1sIntactPixels(f)) {
        ASSERT_TRUE(decoded) << f.file << " rejected: " << rejection;
        ExpectSamePixels(decoded->pixels, DecodeBmp(ReadSuiteFile("g/pal1.bmp")).pixels);
        break;
      }
      // A bad file with a reference (a zero-width colour mask) may also decode to it.
      if (f.references.empty()) {
        EXPECT_FALSE(decoded) << f.file << " was accepted";
      }
      [[fallthrough]];
    default:
      if (!decoded) break;
      if (ReferenceNeedsColourProfile(f)) {
        EXPECT_EQ(decoded->pixels.Width(), 127);
        EXPECT_EQ(decoded->pixels.Height(), 64);
      } else {
        EXPECT_EQ(MatchAnyReference(f, *decoded), "") << f.description;
      }
  }
}

// A picture decoded, or the kind and message it was rejected with.
struct Outcome {
  std::optional<DecodedBmp> decoded;
  ExceptionKind kind{};
  std::string message;
};

Outcome Decode(const std::function<DecodedBmp()>& decode) {
  Outcome outcome;
  try {
    outcome.decoded = decode();
  } catch (const Exception& e) {
    outcome.kind = e.Kind();
    outcome.message = e.Message();
  }
  return outcome;
}

TEST_P(BmpSuite, FaresAsAStreamAsFromMemory) {
  const std::vector<std::uint8_t> bytes = ReadSuiteFile(GetParam().file);
  const Outcome want = Decode([&] { return DecodeBmp(bytes); });
  for (const std::size_t piece : {std::size_t{1}, bytes.size()}) {
    SCOPED_TRACE("a stream in pieces of " + std::to_string(piece) + " bytes");
    const Outcome got = Decode([&] { return DecodeAsStream(bytes, piece); });
    ASSERT_EQ(got.decoded.has_value(), want.decoded.has_value()) << got.message << want.message;
    if (want.decoded) {
      EXPECT_EQ(got.decoded->bitsPerPixel, want.decoded->bitsPerPixel);
      ExpectSamePixels(got.decoded->pixels, want.decoded->pixels);
    } else {
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.message, want.message);
    }
  }
}

std::string TestName(const testing::TestParamInfo<SuiteFile>& info) {
  std::string name = info.param.file.substr(0, info.param.file.size() - 4);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Manifest, BmpSuite, testing::ValuesIn(ReadManifest()), TestName);

TEST(BmpSuiteManifest, ListsEveryGroup) {
  const std::vector<SuiteFile> files = ReadManifest();
  for (char group : {'g', 'b', 'q'})
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const SuiteFile& f) { return f.group() == group; }))
        << "no files of group " << group << " in " << kSuite;
}

}  // namespace
