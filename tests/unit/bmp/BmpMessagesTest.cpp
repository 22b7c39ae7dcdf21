// What the reader says about damaged files: each case starts from a small valid file,
// damages one thing and expects one exception kind and message. And the damage it lets
// through: header fields that say nothing about the pixels, and run-length rows padded past
// the picture's width. Each file is read from memory and as a stream a byte at a time, which
// must say the same.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "BmpFixtures.h"
#include "base/Exception.h"
#include "base/FileMessages.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpFile.h"
#include "graphics/bmp/BmpMessages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ExceptionKind;

using namespace bmp_messages;
using file_messages::kReadError;

// Field offsets in a file with a 40-byte header.
constexpr std::size_t kFileSize = 2, kPixelOffset = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26,
                      kBits = 28, kCompression = 30, kSizeImage = 34, kXDensity = 38, kYDensity = 42;

// 2 x 2, 8 bits per pixel, two colours: 54 bytes of headers, 8 of colour table, 8 of pixels.
Bytes Indexed8() { return BuildBmp({.palette = {0x0000FF, 0xFF0000}, .pixelData = {0, 1, 0, 0, 1, 0, 0, 0}}); }

// 2 x 2 RLE8 with two colours and the given run-length stream.
Bytes Rle8(Bytes stream, std::int32_t width = 2) {
  return BuildBmp({.width = width, .compression = 1, .palette = {0x0000FF, 0xFF0000}, .pixelData = std::move(stream)});
}

Bytes Rle4(Bytes stream, std::int32_t width = 2) {
  return BuildBmp({.width = width,
                   .bitsPerPixel = 4,
                   .compression = 2,
                   .palette = {0x0000FF, 0xFF0000},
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
    {"NotBM",
     [] {
       Bytes f = Indexed8();
       f[1] = 'A';
       return f;
     },
     Kind::InvalidGraphic, kNotValid},
    {"TwoPlanes", [] { return With16(Indexed8(), kPlanes, 2); }, Kind::InvalidGraphic, kNotValid},
    {"ZeroPlanes", [] { return With16(Indexed8(), kPlanes, 0); }, Kind::InvalidGraphic, kNotValid},
    {"EndsInsideInfoHeader", [] { return CutTo(Indexed8(), 40); }, Kind::Read, kReadError},
    {"EndsInsideColourTable", [] { return CutTo(Indexed8(), 58); }, Kind::Read, kReadError},
    {"PixelDataCutShort", [] { return CutTo(Indexed8(), 66); }, Kind::Read, kReadError},
    {"PixelOffsetPastEnd", [] { return With32(Indexed8(), kPixelOffset, 71); }, Kind::Read, kReadError},
    {"PixelOffsetInsideHeader", [] { return With32(Indexed8(), kPixelOffset, 20); }, Kind::InvalidGraphic, kNotValid},
    {"ZeroWidth", [] { return With32(Indexed8(), kWidth, 0); }, Kind::InvalidGraphic, kInvalidWidth},
    {"NegativeWidth", [] { return With32(Indexed8(), kWidth, static_cast<std::uint32_t>(-2)); }, Kind::InvalidGraphic,
     kInvalidWidth},
    {"ZeroHeight", [] { return With32(Indexed8(), kHeight, 0); }, Kind::InvalidGraphic, kInvalidHeight},
    {"TooWide", [] { return With32(Indexed8(), kWidth, 32769); }, Kind::InvalidGraphic, kTooLarge},
    {"TooHighTopDown", [] { return With32(Indexed8(), kHeight, static_cast<std::uint32_t>(-32769)); },
     Kind::InvalidGraphic, kTooLarge},
    {"MostNegativeHeight", [] { return With32(Indexed8(), kHeight, 0x80000000u); }, Kind::InvalidGraphic, kTooLarge},
    {"TooManyPixels", [] { return With32(With32(Indexed8(), kWidth, 20000), kHeight, 20000); }, Kind::InvalidGraphic,
     kTooLarge},
    {"JpegCompression", [] { return With32(Indexed8(), kCompression, 4); }, Kind::InvalidGraphic,
     kUnsupportedCompression},
    {"UnknownCompression", [] { return With32(Indexed8(), kCompression, 7); }, Kind::InvalidGraphic,
     kUnsupportedCompression},
    {"Rle4With8Bits", [] { return With32(Indexed8(), kCompression, 2); }, Kind::InvalidGraphic, kNotValid},
    {"BitFieldsWith8Bits", [] { return With32(Indexed8(), kCompression, 3); }, Kind::InvalidGraphic, kNotValid},
    {"HeaderSize66", [] { return With32(Indexed8(), kHeaderSize, 66); }, Kind::InvalidGraphic, kUnsupportedHeaderSize},
    {"SevenBits", [] { return With16(Indexed8(), kBits, 7); }, Kind::InvalidGraphic, kUnsupportedBitCount},
    {"SixtyFourBits", [] { return With16(Indexed8(), kBits, 64); }, Kind::InvalidGraphic, kUnsupportedBitCount},
    {"IndexPastTable",
     [] {
       Bytes f = Indexed8();
       f[f.size() - 4] = 2;
       return f;
     },
     Kind::InvalidGraphic, kIndexPastTable},
    {"MasksCutShort", [] { return CutTo(BitFields16({0x7C00, 0x3E0, 0x1F}), 60); }, Kind::Read, kReadError},
    {"MaskWithHole", [] { return BitFields16({0xF00F, 0x0F0, 0}); }, Kind::InvalidGraphic, kMasksNotValid},
    {"MaskPastPixelBits", [] { return BitFields16({0x1F0000, 0x3E0, 0x1F}); }, Kind::InvalidGraphic, kMasksNotValid},
    {"DeltaPastLastRow", [] { return Rle8({0, 2, 0, 3, 0, 1}); }, Kind::InvalidGraphic, kOutsidePicture},
    {"DeltaPastRowEnd", [] { return Rle8({0, 2, 3, 0, 0, 1}); }, Kind::InvalidGraphic, kOutsidePicture},
    {"RunAfterLastRow", [] { return Rle8({0, 0, 0, 0, 1, 1, 0, 1}); }, Kind::InvalidGraphic, kOutsidePicture},
    {"LiteralAfterLastRow", [] { return Rle8({0, 0, 0, 0, 0, 3, 1, 1, 1, 0, 0, 1}); }, Kind::InvalidGraphic,
     kOutsidePicture},
    {"Rle4RunAfterLastRow", [] { return Rle4({0, 0, 0, 0, 1, 0x10, 0, 1}); }, Kind::InvalidGraphic, kOutsidePicture},
    {"RleIndexPastTable", [] { return Rle8({2, 7, 0, 1}); }, Kind::InvalidGraphic, kIndexPastTable},
    {"Rle4LiteralIndexPastTable", [] { return Rle4({0, 3, 0x01, 0x20, 0, 1}, 4); }, Kind::InvalidGraphic,
     kIndexPastTable},
    {"RleWithoutEnd", [] { return Rle8({2, 1}); }, Kind::Read, kReadError},
    {"RleLiteralCutShort", [] { return Rle8({0, 4, 1}); }, Kind::Read, kReadError},
    {"RleDeltaCutShort", [] { return Rle8({0, 2, 1}); }, Kind::Read, kReadError},
    {"RleTopDown", [] { return With32(Rle8({0, 1}), kHeight, static_cast<std::uint32_t>(-2)); }, Kind::InvalidGraphic,
     kNotValid},
    {"RleTooBigForItsData", [] { return With32(With32(Rle8({0, 1}), kWidth, 257), kHeight, 2); }, Kind::Read,
     kReadError},
    // The image-size field does not lift that bound: the bytes really there set it.
    {"RleTooBigForItsDataWhateverItsImageSize",
     [] { return With32(With32(With32(Rle8({0, 1}), kWidth, 257), kHeight, 2), kSizeImage, 0xFFFFFFFFu); }, Kind::Read,
     kReadError},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class BmpDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(BmpDamage, IsRejectedWithItsMessage) {
  const Bytes file = GetParam().file();
  for (const DecodeRoute& route : DecodeRoutes()) {
    SCOPED_TRACE(route.name);
    try {
      route.decode(file);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), GetParam().message);
      EXPECT_EQ(e.Kind(), GetParam().kind);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpDamage, testing::ValuesIn(kCases), CaseName<DamageCase>);

TEST(BmpDamage, UndamagedBaseFilesDecode) {
  for (const Bytes& file :
       {Indexed8(), Rle8({2, 1, 0, 0, 1, 0, 0, 1}), Rle4({2, 0x10, 0, 1}), BitFields16({0xF800, 0x7E0, 0x1F})}) {
    for (const DecodeRoute& route : DecodeRoutes()) EXPECT_NO_THROW(route.decode(file)) << route.name;
  }
}

// Two rows of different runs: a stream cut short at a wrong image size would show.
Bytes TwoRowRle8() { return Rle8({1, 1, 1, 0, 0, 0, 2, 1, 0, 1}); }

// Header fields that say nothing about the pixels: whatever they hold, the file decodes to
// the pixels it has with the values its writer gave them.
struct FieldCase {
  const char* name;
  Bytes (*file)();
  std::size_t offset;
  std::uint32_t value;
};

const FieldCase kFieldCases[] = {
    {"FileSizeZero", Indexed8, kFileSize, 0},
    {"FileSizePastTheEnd", Indexed8, kFileSize, 71},
    {"FileSizeHugeForRle", TwoRowRle8, kFileSize, 0xFFFFFFFFu},
    {"ImageSizePastTheEnd", Indexed8, kSizeImage, 9},
    {"ImageSizeHugeForRle", TwoRowRle8, kSizeImage, 0xFFFFFFFFu},
    {"ImageSizeShortOfTheRleStream", TwoRowRle8, kSizeImage, 2},
    {"AbsurdXDensity", Indexed8, kXDensity, 30000000},
    {"MostNegativeYDensity", Indexed8, kYDensity, 0x80000000u},
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class BmpCarelessField : public testing::TestWithParam<FieldCase> {};

TEST_P(BmpCarelessField, DecodesToThePixelsItHas) {
  const Bytes file = GetParam().file();
  const PixelBuffer want = DecodeBmp(file).pixels;
  for (const DecodeRoute& route : DecodeRoutes()) {
    SCOPED_TRACE(route.name);
    ExpectSamePixels(route.decode(With32(file, GetParam().offset, GetParam().value)).pixels, want);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpCarelessField, testing::ValuesIn(kFieldCases), CaseName<FieldCase>);

// Run-length rows whose runs go past the picture's width: the pixels past a row's end are
// dropped and no other row changes. Each picture is two rows high in colours 0 (blue) and
// 1 (red); the rows expected are given top first. A top row spilling over would change the
// bottom row's first pixel.
struct PaddedRowsCase {
  const char* name;
  std::function<Bytes()> file;
  std::array<const char*, 2> rows;
};

const PaddedRowsCase kPaddedRows[] = {
    // Runs padded to a multiple of 4 pixels, as ImageMagick writes them.
    {"Rle8Runs", [] { return Rle8({4, 1, 0, 0, 4, 0, 0, 1}, 3); }, {"000", "111"}},
    {"Rle8Literals", [] { return Rle8({0, 4, 1, 0, 1, 0, 0, 0, 0, 4, 0, 1, 0, 0, 0, 1}, 3); }, {"010", "101"}},
    {"Rle4Runs", [] { return Rle4({4, 0x10, 0, 0, 4, 0x10, 0, 1}, 3); }, {"101", "101"}},
    {"Rle4Literals", [] { return Rle4({0, 4, 0x11, 0x11, 0, 0, 0, 4, 0x01, 0x00, 0, 1}, 3); }, {"010", "111"}},
    // Once a row is full, further runs in it are dropped whole rather than wrapped upwards.
    {"RunsAfterTheRowIsFull", [] { return Rle8({2, 1, 2, 0, 3, 1, 0, 1}, 3); }, {"000", "110"}},
    // The position stays at the row's end, so a delta straight up from there is in the picture.
    {"DeltaUpFromTheRowsEnd", [] { return Rle8({3, 1, 0, 2, 0, 1, 0, 1}); }, {"00", "11"}},
    // Dropped pixels are not in the picture, so their indices are not checked.
    {"DroppedIndicesPastTheTable", [] { return Rle8({0, 4, 1, 1, 7, 7, 0, 0, 2, 1, 0, 1}); }, {"11", "11"}},
};

void PrintTo(const PaddedRowsCase& c, std::ostream* out) { *out << c.name; }

class BmpPaddedRows : public testing::TestWithParam<PaddedRowsCase> {};

TEST_P(BmpPaddedRows, PixelsPastTheRowEndAreDropped) {
  const Pixel colours[] = {RgbPixel(0, 0, 255), RgbPixel(255, 0, 0)};
  const auto& rows = GetParam().rows;
  PixelBuffer expected(static_cast<int>(std::strlen(rows[0])), static_cast<int>(rows.size()));
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x) expected.Row(y)[x] = colours[rows[y][x] - '0'];
  for (const DecodeRoute& route : DecodeRoutes()) {
    SCOPED_TRACE(route.name);
    ExpectSamePixels(route.decode(GetParam().file()).pixels, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpPaddedRows, testing::ValuesIn(kPaddedRows), CaseName<PaddedRowsCase>);

TEST(BmpDamage, ExceptionKindsHaveTheirClasses) {
  EXPECT_THROW(DecodeBmp(CutTo(Indexed8(), 13)), EReadError);
  EXPECT_THROW(DecodeBmp(With16(Indexed8(), kPlanes, 2)), EInvalidGraphic);
}

TEST(BmpEmpty, ZeroByteFileIsAnEmptyPicture) {
  const DecodedBmp decoded = DecodeBmp({});
  EXPECT_EQ(decoded.pixels.Width(), 0);
  EXPECT_EQ(decoded.pixels.Height(), 0);
  EXPECT_EQ(decoded.bitsPerPixel, 0);
}

TEST(BmpOpen, MissingOrUnreadableFileNamesTheFileAsPassed) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "sub.bmp");
  for (const std::string& name : {folder / "missing.bmp", std::string("no/such/relative.bmp"), folder / "sub.bmp"}) {
    try {
      LoadBmpFile(name);
      FAIL() << name << " loaded";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), file_messages::CannotOpen(name));
    }
  }
}

TEST(BmpOpen, ZeroByteFileLoadsEmpty) {
  const ScratchFolder folder;
  WriteBytes(folder.Path() / "empty.bmp", {});
  EXPECT_TRUE(LoadBmpFile(folder / "empty.bmp").pixels.Empty());
}

TEST(BmpOpen, FileLargerThanAnyPictureIsRejectedBeforeItIsRead) {
  const ScratchFolder folder;
  const auto path = folder.Path() / "huge.bmp";
  WriteBytes(path, {'B', 'M'});
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kMaxBmpFileBytes) + 1);  // sparse
  try {
    LoadBmpFile(path.string());
    FAIL() << "a file past the size limit was read";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), kTooLarge);
  }
}

}  // namespace
