// What the reader says about damaged files: each case starts from a small valid file,
// damages one thing and expects one exception kind and message.
#include <gtest/gtest.h>

#include <functional>

#include "BmpFixtures.h"
#include "graphics/Bmp.h"
#include "runtime/Exception.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = Exception::Kind;

constexpr char kReadError[] = "Stream read error";
constexpr char kNotValid[] = "Bitmap image is not valid";
constexpr char kTooLarge[] = "Bitmap image is too large";
constexpr char kOutside[] = "Bitmap run-length data leaves the picture";
constexpr char kPastTable[] = "Bitmap colour index is past the colour table";

// Field offsets in a file with a 40-byte header.
constexpr std::size_t kFileSize = 2, kPixelOffset = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22,
                      kPlanes = 26, kBits = 28, kCompression = 30, kSizeImage = 34, kXDensity = 38;

// 2 x 2, 8 bits per pixel, two colours: 54 bytes of headers, 8 of colour table, 8 of pixels.
Bytes Indexed8() {
  return BuildBmp({.palette = {0x0000FF, 0xFF0000}, .pixelData = {0, 1, 0, 0, 1, 0, 0, 0}});
}

// 2 x 2 RLE8 with two colours and the given run-length stream.
Bytes Rle8(Bytes stream) {
  return BuildBmp({.compression = 1, .palette = {0x0000FF, 0xFF0000}, .pixelData = std::move(stream)});
}

Bytes Rle4(Bytes stream, std::int32_t width = 2) {
  return BuildBmp({.width = width, .bitsPerPixel = 4, .compression = 2, .palette = {0x0000FF, 0xFF0000},
                   .pixelData = std::move(stream)});
}

Bytes BitFields16(std::vector<std::uint32_t> masks) {
  return BuildBmp({.bitsPerPixel = 16, .compression = 3, .masks = std::move(masks), .pixelData = Bytes(8, 0)});
}

// Cuts the file to size and makes its file-size field agree, so that only the cut is wrong.
Bytes CutTo(Bytes file, std::size_t size) {
  file.resize(size);
  if (size >= 6) Poke32(file, kFileSize, static_cast<std::uint32_t>(size));
  return file;
}

Bytes With32(Bytes file, std::size_t offset, std::uint32_t value) {
  Poke32(file, offset, value);
  return file;
}
Bytes With16(Bytes file, std::size_t offset, std::uint16_t value) {
  Poke16(file, offset, value);
  return file;
}

struct DamageCase {
  const char* name;
  std::function<Bytes()> file;
  Kind kind;
  const char* message;
};

const DamageCase kCases[] = {
    {"ShorterThanFileHeader", [] { return CutTo(Indexed8(), 13); }, Kind::Read, kReadError},
    {"OnlyTheFileHeader", [] { return CutTo(Indexed8(), 14); }, Kind::Read, kReadError},
    {"NotBM", [] { Bytes f = Indexed8(); f[1] = 'A'; return f; }, Kind::InvalidGraphic, kNotValid},
    {"TwoPlanes", [] { return With16(Indexed8(), kPlanes, 2); }, Kind::InvalidGraphic, kNotValid},
    {"ZeroPlanes", [] { return With16(Indexed8(), kPlanes, 0); }, Kind::InvalidGraphic, kNotValid},
    {"EndsInsideInfoHeader", [] { return CutTo(Indexed8(), 40); }, Kind::Read, kReadError},
    {"EndsInsideColourTable", [] { return CutTo(Indexed8(), 58); }, Kind::Read, kReadError},
    {"PixelDataCutShort", [] { return CutTo(Indexed8(), 66); }, Kind::Read, kReadError},
    {"FileSizeFieldTooLarge", [] { return With32(Indexed8(), kFileSize, 71); }, Kind::Read, kReadError},
    {"PixelOffsetPastEnd", [] { return With32(Indexed8(), kPixelOffset, 71); }, Kind::Read, kReadError},
    {"PixelOffsetInsideHeader", [] { return With32(Indexed8(), kPixelOffset, 20); }, Kind::InvalidGraphic, kNotValid},
    {"ImageSizeFieldTooLarge", [] { return With32(Indexed8(), kSizeImage, 9); }, Kind::Read, kReadError},
    {"ZeroWidth", [] { return With32(Indexed8(), kWidth, 0); }, Kind::InvalidGraphic, "Bitmap image has an invalid width"},
    {"NegativeWidth", [] { return With32(Indexed8(), kWidth, static_cast<std::uint32_t>(-2)); },
     Kind::InvalidGraphic, "Bitmap image has an invalid width"},
    {"ZeroHeight", [] { return With32(Indexed8(), kHeight, 0); }, Kind::InvalidGraphic, "Bitmap image has an invalid height"},
    {"TooWide", [] { return With32(Indexed8(), kWidth, 32769); }, Kind::InvalidGraphic, kTooLarge},
    {"TooHighTopDown", [] { return With32(Indexed8(), kHeight, static_cast<std::uint32_t>(-32769)); },
     Kind::InvalidGraphic, kTooLarge},
    {"MostNegativeHeight", [] { return With32(Indexed8(), kHeight, 0x80000000u); }, Kind::InvalidGraphic, kTooLarge},
    {"TooManyPixels", [] { return With32(With32(Indexed8(), kWidth, 20000), kHeight, 20000); },
     Kind::InvalidGraphic, kTooLarge},
    {"JpegCompression", [] { return With32(Indexed8(), kCompression, 4); }, Kind::InvalidGraphic,
     "Unsupported bitmap compression"},
    {"UnknownCompression", [] { return With32(Indexed8(), kCompression, 7); }, Kind::InvalidGraphic,
     "Unsupported bitmap compression"},
    {"Rle4With8Bits", [] { return With32(Indexed8(), kCompression, 2); }, Kind::InvalidGraphic, kNotValid},
    {"BitFieldsWith8Bits", [] { return With32(Indexed8(), kCompression, 3); }, Kind::InvalidGraphic, kNotValid},
    {"HeaderSize66", [] { return With32(Indexed8(), kHeaderSize, 66); }, Kind::InvalidGraphic,
     "Unsupported bitmap header size"},
    {"SevenBits", [] { return With16(Indexed8(), kBits, 7); }, Kind::InvalidGraphic, "Unsupported bitmap bit count"},
    {"SixtyFourBits", [] { return With16(Indexed8(), kBits, 64); }, Kind::InvalidGraphic, "Unsupported bitmap bit count"},
    {"IndexPastTable", [] { Bytes f = Indexed8(); f[f.size() - 4] = 2; return f; }, Kind::InvalidGraphic, kPastTable},
    {"AbsurdDensity", [] { return With32(Indexed8(), kXDensity, 30000000); }, Kind::InvalidGraphic,
     "Bitmap resolution is not valid"},
    {"MasksCutShort", [] { return CutTo(BitFields16({0x7C00, 0x3E0, 0x1F}), 60); }, Kind::Read, kReadError},
    {"MaskWithHole", [] { return BitFields16({0xF00F, 0x0F0, 0}); }, Kind::InvalidGraphic, "Bitmap colour masks are not valid"},
    {"MaskPastPixelBits", [] { return BitFields16({0x1F0000, 0x3E0, 0x1F}); }, Kind::InvalidGraphic,
     "Bitmap colour masks are not valid"},
    {"RunPastRowEnd", [] { return Rle8({3, 1, 0, 1}); }, Kind::InvalidGraphic, kOutside},
    {"LiteralPastRowEnd", [] { return Rle8({0, 3, 1, 1, 1, 0, 0, 1}); }, Kind::InvalidGraphic, kOutside},
    {"DeltaPastLastRow", [] { return Rle8({0, 2, 0, 3, 0, 1}); }, Kind::InvalidGraphic, kOutside},
    {"DeltaPastRowEnd", [] { return Rle8({0, 2, 3, 0, 0, 1}); }, Kind::InvalidGraphic, kOutside},
    {"RunAfterLastRow", [] { return Rle8({0, 0, 0, 0, 1, 1, 0, 1}); }, Kind::InvalidGraphic, kOutside},
    {"Rle4RunPastRowEnd", [] { return Rle4({3, 0x01, 0, 1}); }, Kind::InvalidGraphic, kOutside},
    {"RleIndexPastTable", [] { return Rle8({2, 7, 0, 1}); }, Kind::InvalidGraphic, kPastTable},
    {"Rle4LiteralIndexPastTable", [] { return Rle4({0, 3, 0x01, 0x20, 0, 1}, 4); }, Kind::InvalidGraphic, kPastTable},
    {"RleWithoutEnd", [] { return Rle8({2, 1}); }, Kind::Read, kReadError},
    {"RleLiteralCutShort", [] { return Rle8({0, 4, 1}); }, Kind::Read, kReadError},
    {"RleDeltaCutShort", [] { return Rle8({0, 2, 1}); }, Kind::Read, kReadError},
    {"RleTopDown", [] { return With32(Rle8({0, 1}), kHeight, static_cast<std::uint32_t>(-2)); },
     Kind::InvalidGraphic, kNotValid},
    {"RleTooBigForItsData", [] { return With32(With32(Rle8({0, 1}), kWidth, 257), kHeight, 2); },
     Kind::Read, kReadError},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class BmpDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(BmpDamage, IsRejectedWithItsMessage) {
  const Bytes file = GetParam().file();
  try {
    DecodeBmp(file);
    FAIL() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), GetParam().message);
    EXPECT_EQ(e.kind(), GetParam().kind);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpDamage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(BmpDamage, UndamagedBaseFilesDecode) {
  for (const Bytes& file : {Indexed8(), Rle8({2, 1, 0, 0, 1, 0, 0, 1}), Rle4({2, 0x10, 0, 1}),
                            BitFields16({0xF800, 0x7E0, 0x1F})}) {
    EXPECT_NO_THROW(DecodeBmp(file));
  }
}

TEST(BmpDamage, ExceptionKindsHaveTheirClasses) {
  EXPECT_THROW(DecodeBmp(CutTo(Indexed8(), 13)), EReadError);
  EXPECT_THROW(DecodeBmp(With16(Indexed8(), kPlanes, 2)), EInvalidGraphic);
}

TEST(BmpEmpty, ZeroByteFileIsAnEmptyPicture) {
  const DecodedBmp decoded = DecodeBmp({});
  EXPECT_EQ(decoded.pixels.width(), 0);
  EXPECT_EQ(decoded.pixels.height(), 0);
  EXPECT_EQ(decoded.bitsPerPixel, 0);
}

TEST(BmpOpen, MissingOrUnreadableFileNamesTheFileAsPassed) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "sub.bmp");
  for (const std::string& name : {folder / "missing.bmp", std::string("no/such/relative.bmp"), folder / "sub.bmp"}) {
    try {
      LoadBmpFile(name);
      FAIL() << name << " loaded";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file " + name);
    }
  }
}

TEST(BmpOpen, ZeroByteFileLoadsEmpty) {
  const ScratchFolder folder;
  WriteBytes(folder.path() / "empty.bmp", {});
  EXPECT_TRUE(LoadBmpFile(folder / "empty.bmp").pixels.empty());
}

TEST(BmpOpen, FileLargerThanAnyPictureIsRejectedBeforeItIsRead) {
  const ScratchFolder folder;
  const auto path = folder.path() / "huge.bmp";
  WriteBytes(path, {'B', 'M'});
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kMaxBmpFileBytes) + 1);  // sparse
  try {
    LoadBmpFile(path.string());
    FAIL() << "a file past the size limit was read";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Bitmap image is too large");
  }
}

}  // namespace
