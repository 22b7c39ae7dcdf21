// Pictures as ImageMagick writes them: each case draws a picture at an odd size with
// ImageMagick's generators, has `convert` write it as one BMP variant, and expects our decode
// to give the same pixels as ImageMagick's own decode of that file.
//
// Alpha: our pixels are always opaque (0xFFRRGGBB) and the reader ignores the alpha a file
// holds, so red, green and blue are compared and alpha is not. ImageMagick's decode is taken
// as raw RGB, which leaves alpha out without blending it into the colours.
//
// Channels narrower than 8 bits are compared at their own precision: ImageMagick widens them
// by repeating their bits (5 and 6 bits) or by a plain shift (4 bits, so 15 becomes 240), we by
// scaling to the nearest of 256 levels (15 becomes 255); both keep the file's value in the top
// bits.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "BmpFixtures.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs ImageMagick's convert with arguments already quoted for the shell. A missing convert
// is a failure: scripts/setup installs it.
testing::AssertionResult Convert(const std::string& arguments) {
  const std::string command = "convert " + arguments;
  const int status = std::system(command.c_str());
  if (status == -1) return testing::AssertionFailure() << "no shell to run " << command;
  if (!WIFEXITED(status)) return testing::AssertionFailure() << command << " was stopped";
  if (WEXITSTATUS(status) == 127) return testing::AssertionFailure() << "convert is missing: scripts/setup installs it";
  if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << command << " exited with " << WEXITSTATUS(status);
  return testing::AssertionSuccess();
}

// The pictures drawn: a plasma with a flat rectangle in it, so that quantised pictures have
// long runs as well as dithered stretches; the first without an alpha channel (as BMP it
// would be written with 32 bits whatever subtype is asked for), the second with alpha rising
// from 0 on the left to almost 1 on the right.
constexpr char kOpaque[] = "plasma: -fill '#3366cc' -draw 'rectangle 10,10 60,30' -alpha off";
constexpr char kTranslucent[] =
    "plasma: -fill '#3366cc' -draw 'rectangle 10,10 60,30' -alpha set -channel A -fx 'i/w' +channel";

struct WrittenCase {
  const char* name;
  const char* format;   // ImageMagick's name: BMP3 (40-byte header), BMP2 (OS/2 core header) or BMP (v5)
  const char* picture;  // kOpaque or kTranslucent
  const char* options;  // what chooses the variant
  int width, height;
  // What the file must be, so that a case cannot pass on a variant ImageMagick fell back to.
  std::uint32_t headerSize;
  int bitsPerPixel;
  std::uint32_t compression;                   // not checked for core headers, which have none
  std::array<int, 3> channelBits = {8, 8, 8};  // red, green, blue as the file holds them
};

constexpr char kTrueColour[] = "-type TrueColor";
constexpr char k256[] = "-colors 256 -type Palette -compress None";
constexpr char k16[] = "-colors 16 -type Palette -compress None";
constexpr char k2[] = "-colors 2 -type Palette -compress None";
constexpr char kRle[] = "-colors 60 -type Palette -compress RLE";
constexpr char k565[] = "-define bmp:subtype=RGB565";
constexpr char k555[] = "-define bmp:subtype=RGB555";

// Every variant ImageMagick writes. It writes run-length data only as RLE8, padding each row's
// runs to a multiple of 4 pixels (hence the widths 97, 98 and 99). Left out, because there is
// no right picture to agree on:
// - BMP3 with bit fields (RGB565, RGB555, ARGB4444, ARGB1555): the compression says bit fields
//   but the masks that must follow the 40-byte header are missing (the pixels start right
//   after it), and ImageMagick's own reader makes other colours of the file than of the same
//   pixel data in a BMP file. Ours refuses it.
// - BMP2 with RGB565 or ARGB subtypes: 5-6-5 or 4-4-4-4 data in a core header, which can only
//   say 5-5-5.
// BMP2 has no run-length or alpha variant: asked for one it writes what the RLE-less 256-colour
// and the true-colour cases already cover.
const WrittenCase kCases[] = {
    {"Bmp3TrueColour", "BMP3", kOpaque, kTrueColour, 97, 61, 40, 24, bmp::kRgb},
    {"Bmp3Palette256", "BMP3", kOpaque, k256, 97, 61, 40, 8, bmp::kRgb},
    {"Bmp3Palette16", "BMP3", kOpaque, k16, 97, 61, 40, 4, bmp::kRgb},
    {"Bmp3Palette2", "BMP3", kOpaque, k2, 97, 61, 40, 1, bmp::kRgb},
    {"Bmp3Rle8", "BMP3", kOpaque, kRle, 97, 61, 40, 8, bmp::kRle8},
    {"Bmp3Rle8Width98", "BMP3", kOpaque, kRle, 98, 13, 40, 8, bmp::kRle8},
    {"Bmp3Rle8Width99", "BMP3", kOpaque, kRle, 99, 13, 40, 8, bmp::kRle8},
    {"Bmp3Alpha", "BMP3", kTranslucent, "-define bmp3:alpha=true", 97, 61, 40, 32, bmp::kRgb},
    {"Bmp2TrueColour", "BMP2", kOpaque, kTrueColour, 97, 61, 12, 24, 0},
    {"Bmp2Palette256", "BMP2", kOpaque, k256, 97, 61, 12, 8, 0},
    {"Bmp2Palette16", "BMP2", kOpaque, k16, 97, 61, 12, 4, 0},
    {"Bmp2Palette2", "BMP2", kOpaque, k2, 97, 61, 12, 1, 0},
    {"Bmp2Rgb555", "BMP2", kOpaque, k555, 97, 61, 12, 16, 0, {5, 5, 5}},
    {"Bmp5TrueColour", "BMP", kOpaque, kTrueColour, 97, 61, 124, 24, bmp::kRgb},
    {"Bmp5Palette256", "BMP", kOpaque, k256, 97, 61, 124, 8, bmp::kRgb},
    {"Bmp5Palette16", "BMP", kOpaque, k16, 97, 61, 124, 4, bmp::kRgb},
    {"Bmp5Palette2", "BMP", kOpaque, k2, 97, 61, 124, 1, bmp::kRgb},
    {"Bmp5Rle8", "BMP", kOpaque, kRle, 97, 61, 124, 8, bmp::kRle8},
    {"Bmp5Rgb565", "BMP", kOpaque, k565, 97, 61, 124, 16, bmp::kBitFields, {5, 6, 5}},
    {"Bmp5Rgb555", "BMP", kOpaque, k555, 97, 61, 124, 16, bmp::kBitFields, {5, 5, 5}},
    {"Bmp5Alpha", "BMP", kTranslucent, "", 97, 61, 124, 32, bmp::kBitFields},
    {"Bmp5Argb4444", "BMP", kTranslucent, "-define bmp:subtype=ARGB4444", 97, 61, 124, 16, bmp::kBitFields, {4, 4, 4}},
    {"Bmp5Argb1555", "BMP", kTranslucent, "-define bmp:subtype=ARGB1555", 97, 61, 124, 16, bmp::kBitFields, {5, 5, 5}},
};

void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.name; }

// Empty when ours has ImageMagick's red, green and blue (rgb: 3 bytes a pixel, rows top
// first) in the top channelBits of each channel, else the first difference.
std::string FirstDifference(const PixelBuffer& ours, const Bytes& rgb, const std::array<int, 3>& channelBits) {
  if (rgb.size() != static_cast<std::size_t>(ours.Width()) * ours.Height() * 3)
    return "ImageMagick gave " + std::to_string(rgb.size()) + " bytes";
  const auto top = [](int bits) { return (0xFFu << (8 - bits)) & 0xFFu; };
  const Pixel levels = RgbPixel(top(channelBits[0]), top(channelBits[1]), top(channelBits[2])) & 0xFFFFFFu;
  const std::uint8_t* theirs = rgb.data();
  for (int y = 0; y < ours.Height(); ++y) {
    const Pixel* row = ours.Row(y);
    for (int x = 0; x < ours.Width(); ++x, theirs += 3) {
      const Pixel expected = RgbPixel(theirs[0], theirs[1], theirs[2]);
      if ((row[x] & levels) != (expected & levels)) {
        std::ostringstream why;
        why << "at (" << x << ", " << y << "): ours " << std::hex << row[x] << ", ImageMagick's " << expected;
        return why.str();
      }
    }
  }
  return {};
}

class BmpFromImageMagick : public testing::TestWithParam<WrittenCase> {};

TEST_P(BmpFromImageMagick, DecodesAsImageMagickDoes) {
  const WrittenCase& c = GetParam();
  const ScratchFolder folder;
  const std::string bmp = folder / "written.bmp";
  const std::string rgb = folder / "decoded.rgb";
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  ASSERT_TRUE(Convert("-seed 7 -size " + size + " " + c.picture + " " + c.options + " '" + c.format + ":" + bmp + "'"));
  ASSERT_TRUE(Convert("'" + bmp + "' -depth 8 'rgb:" + rgb + "'"));

  const Bytes file = ReadBytes(bmp);
  ASSERT_GE(file.size(), 34u);
  const std::uint32_t headerSize = bmp::ReadU32(&file[14]);
  EXPECT_EQ(headerSize, c.headerSize);
  if (headerSize >= bmp::kInfoHeaderSize) {
    EXPECT_EQ(bmp::ReadU32(&file[30]), c.compression);
  }
  const DecodedBmp decoded = DecodeBmp(file);
  EXPECT_EQ(decoded.bitsPerPixel, c.bitsPerPixel);
  ASSERT_EQ(decoded.pixels.Width(), c.width);
  ASSERT_EQ(decoded.pixels.Height(), c.height);
  EXPECT_EQ(FirstDifference(decoded.pixels, ReadBytes(rgb), c.channelBits), "");
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpFromImageMagick, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WrittenCase>& info) { return info.param.name; });

}  // namespace
