// The writer: file layout, round trips through the reader for every written depth, and a
// picture saved as a file (how a save keeps the previous file is tested with base/).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "BmpFixtures.h"
#include "base/Exception.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts four bytes together, lowest first, so 36 00 00 00 reads as 54. A file that is too short
// makes at() throw instead of being read past its end. The top byte is widened first because, from
// 0x80 on, shifting it as an int would run into the sign bit.
std::uint32_t U32At(const Bytes& b, std::size_t offset) {
  return b.at(offset) | (b.at(offset + 1) << 8) | (b.at(offset + 2) << 16) |
         (static_cast<std::uint32_t>(b.at(offset + 3)) << 24);
}
std::uint16_t U16At(const Bytes& b, std::size_t offset) {
  return static_cast<std::uint16_t>(b.at(offset) | (b.at(offset + 1) << 8));
}

// What a pixel reads back as after passing through 5-5-5.
Pixel Through555(Pixel p) {
  // Keeps the top five bits and scales 0..31 back to 0..255 with rounding: 0x33 becomes 6, then (6
  // * 255 + 15) / 31 = 49. 0 and 255 come back unchanged.
  const auto level = [](Pixel c) { return ((c >> 3) * 255 + 15) / 31; };
  return RgbPixel(level((p >> 16) & 0xFF), level((p >> 8) & 0xFF), level(p & 0xFF));
}

// A picture of exactly `colours` colours, in a pattern that uses every one.
PixelBuffer PictureWithColours(int width, int height, int colours) {
  PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Counts pixels row by row and starts again after `colours` of them, so the picture needs at
      // least that many pixels to show every colour. Green follows i; for i = 256 it is blue, 127
      // against 255, that sets the colour apart from colour 0.
      const auto i = static_cast<std::uint32_t>((y * width + x) % colours);
      pixels.Row(y)[x] = RgbPixel(i * 37 % 256, i, 255 - i / 2);
    }
  return pixels;
}

struct DirectCase {
  int bits;
  int width;
};

class BmpRoundTrip : public testing::TestWithParam<DirectCase> {};

TEST_P(BmpRoundTrip, HeadersAreExactAndPixelsComeBack) {
  const auto [bits, width] = GetParam();
  const int height = 3;
  const PixelBuffer picture = NumberedPicture(width, height, static_cast<std::uint32_t>(bits * 100 + width));
  const Bytes file = EncodeBmp(picture, bits);

  // Rows are rounded up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which gives 12
  // bytes, 9 of pixels and 3 of padding.
  const std::uint32_t stride = (width * bits + 31) / 32 * 4;
  // Fatal on a wrong size, because the checks below index the file without bounds checks. The 54
  // bytes are the 14 of the file header and the 40 of the info header.
  ASSERT_EQ(file.size(), 54u + stride * height);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32At(file, 2), file.size());
  EXPECT_EQ(U32At(file, 10), 54u);
  EXPECT_EQ(U32At(file, 14), 40u);
  EXPECT_EQ(U32At(file, 18), static_cast<std::uint32_t>(width));
  EXPECT_EQ(U32At(file, 22), static_cast<std::uint32_t>(height));  // positive: bottom-up
  EXPECT_EQ(U16At(file, 26), 1);
  EXPECT_EQ(U16At(file, 28), bits);
  EXPECT_EQ(U32At(file, 30), 0u);
  for (int row = 0; row < height; ++row)  // padding bytes are zero
    for (std::uint32_t i = (width * bits + 7) / 8; i < stride; ++i) EXPECT_EQ(file[54 + row * stride + i], 0);

  const DecodedBmp decoded = DecodeBmp(file);
  EXPECT_EQ(decoded.bitsPerPixel, bits);
  // Only 16 bits lose anything, the low three bits of each channel; the other depths must return
  // the picture exactly.
  ExpectSamePixels(decoded.pixels, picture, bits == 16 ? Through555 : nullptr);
}

std::vector<DirectCase> DirectCases() {
  std::vector<DirectCase> cases;
  // At 24 bits these widths leave 1, 2, 3, 1 and 3 padding bytes; at 16 bits the odd ones leave 2.
  for (int bits : {16, 24, 32})
    for (int width : {1, 2, 3, 5, 7}) cases.push_back({bits, width});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpRoundTrip, testing::ValuesIn(DirectCases()),
                         [](const testing::TestParamInfo<DirectCase>& info) {
                           return std::to_string(info.param.bits) + "bpp_width" + std::to_string(info.param.width);
                         });

TEST(BmpWriter, BottomLeftPixelComesFirstInFileByteOrder) {
  PixelBuffer picture(2, 2);
  FillPixels(picture, picture.Bounds(), RgbPixel(0, 0, 0));
  picture.Row(1)[0] = RgbPixel(0x11, 0x22, 0x33);
  const struct {
    int bits;
    // Blue comes first. At 16 bits the channels shrink to 2, 4 and 6, packed as 2 << 10 | 4 << 5 |
    // 6 = 0x0886, low byte first.
    Bytes first;
  } cases[] = {{32, {0x33, 0x22, 0x11, 0xFF}}, {24, {0x33, 0x22, 0x11}}, {16, {0x86, 0x08}}};
  for (const auto& c : cases) {
    const Bytes file = EncodeBmp(picture, c.bits);
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 54 + static_cast<long>(c.first.size())), c.first) << c.bits;
  }
}

TEST(BmpWriter, IndexedDepthsWriteTheirColoursOrFallBackTo24Bits) {
  const struct {
    int bits;
    int colours;
    int writtenBits;
  } cases[] = {{1, 1, 1}, {1, 2, 1}, {1, 3, 24}, {4, 16, 4}, {4, 17, 24}, {8, 256, 8}, {8, 257, 24}};
  for (const auto& c : cases) {
    // 23 x 13 is 299 pixels, enough for all 257 colours, and a row of 23 ends within a byte at
    // both 1 and 4 bits.
    const PixelBuffer picture = PictureWithColours(23, 13, c.colours);
    const Bytes file = EncodeBmp(picture, c.bits);
    const DecodedBmp decoded = DecodeBmp(file);
    EXPECT_EQ(decoded.bitsPerPixel, c.writtenBits) << c.bits << " bits, " << c.colours << " colours";
    // Offset 46 holds the number of palette colours: the count really used, so 1 for a picture of
    // one colour at 1 bit, and 0 when there is no palette.
    EXPECT_EQ(U32At(file, 46), c.writtenBits == 24 ? 0u : static_cast<std::uint32_t>(c.colours));
    ExpectSamePixels(decoded.pixels, picture);
  }
}

TEST(BmpWriter, EmptyPictureIsZeroBytesAndOtherDepthsAreRefused) {
  EXPECT_TRUE(EncodeBmp(PixelBuffer(), 24).empty());
  EXPECT_TRUE(EncodeBmp(PixelBuffer(), 8).empty());
  for (int bits : {0, 2, 7, 15, 64}) EXPECT_THROW(EncodeBmp(NumberedPicture(2, 2, 1), bits), EInvalidGraphic) << bits;
}

const Bytes kOldContents = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

TEST(BmpSave, StreamsTheSameBytesTheEncoderMakes) {
  const ScratchFolder folder;
  const PixelBuffer picture = NumberedPicture(701, 301, 7);  // several buffers' worth
  for (int bits : {16, 24, 32}) {
    SaveBmpFile(folder / "merge.bmp", picture, bits);
    EXPECT_EQ(ReadBytes(folder.Path() / "merge.bmp"), EncodeBmp(picture, bits)) << bits;
  }
  // The last save was the 32-bit one, so the pixels compare without any loss. Each save replaced
  // the file before it and must leave nothing else in the folder.
  ExpectSamePixels(LoadBmpFile(folder / "merge.bmp").pixels, picture);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
}

TEST(BmpSave, EmptyPictureLeavesAZeroByteFile) {
  const ScratchFolder folder;
  // With old contents in place, a size of 0 shows that the save emptied the file rather than
  // skipping an empty picture.
  WriteBytes(folder.Path() / "merge.bmp", kOldContents);
  SaveBmpFile(folder / "merge.bmp", PixelBuffer(), 32);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "merge.bmp"));
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "merge.bmp"), 0u);
}

TEST(BmpSave, SavesAndLoadsWhateverTheFolderAndFileNames) {
  // UTF-8 names: accented Latin, Cyrillic with a snowman, Chinese, and a character outside the
  // Basic Multilingual Plane (two UTF-16 units on Windows).
  const char* const names[] = {"\u00e9t\u00e9/fusion \u00e9t\u00e9.bmp", "\u0420\u0438\u0441/\u2603.bmp",
                               "\u56fe\u7247/\u5408\u5e76.bmp", "\U0001F5BC/\U0001F600.bmp"};
  const ScratchFolder folder;
  const PixelBuffer picture = NumberedPicture(37, 23, 9);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::filesystem::create_directories(PathFromUtf8(folder / name).parent_path());
    SaveBmpFile(folder / name, picture, 24);
    ExpectSamePixels(LoadBmpFile(folder / name).pixels, picture);
  }
}

}  // namespace
