/*
 * Checks the arithmetic under the drawing code: intersecting rectangles, scaling integers with
 * rounding, and converting colours to pixels. The tests share no state, and the larger ones run a
 * table of inputs against expected results.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "base/Exception.h"
#include "graphics/Types.h"

namespace {

struct IntersectCase {
  TRect a, b;
  // When false, expected is left at zeros and is not compared.
  bool nonEmpty;
  TRect expected;
};

// The result takes the larger left and top and the smaller right and bottom: {0, 0, 10, 10} with
// {5, 5, 15, 15} gives {5, 5, 10, 10}. Right and bottom are exclusive, so rectangles that only
// share an edge have no pixel in common.
TEST(IntersectRect, LargerLeftTopSmallerRightBottomAndTouchingIsEmpty) {
  const IntersectCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
      {{5, 5, 15, 15}, {0, 0, 10, 10}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {{-5, -5, 1, 1}, {0, 0, 10, 10}, true, {0, 0, 1, 1}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},  // touching on the right
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},  // touching at the bottom
      {{0, 0, 10, 10}, {-3, 0, 0, 10}, false, {}},   // touching on the left
      {{0, 0, 10, 10}, {0, -4, 10, 0}, false, {}},   // touching at the top
      {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {}},
      {{0, 0, 0, 0}, {0, 0, 10, 10}, false, {}},
      {{0, 0, 10, 10}, {5, 2, 5, 8}, false, {}},  // zero width
  };
  for (const auto& c : cases) {
    // Starts with values no case expects, so a call that leaves out unwritten cannot pass as a
    // correct result.
    TRect out(99, 99, 99, 99);
    EXPECT_EQ(IntersectRect(out, c.a, c.b), c.nonEmpty);
    if (c.nonEmpty) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

// The sign is rounded symmetrically: 862.5 gives 863 and -16.5 gives -17. A zero divisor or a
// result outside int gives -1, which a caller cannot tell from a true -1. The limit applies to the
// quotient and not the product, so kMax * kMax / kMax is valid, while kMin * -1 is one above kMax
// and gives -1.
TEST(MulDivRounded, RoundsToNearestWithHalvesAwayFromZeroAndFlagsWhatCannotBe) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    int number, numerator, denominator, expected;
  } cases[] = {
      {121, 192, 96, 242}, {13, 120, 96, 16},  // 16.25
      {41, 120, 96, 51},                       // 51.25
      {-11, 120, 96, -14},                     // -13.75
      {690, 120, 96, 863},                     // 862.5
      {601, 144, 96, 902},                     // 901.5
      {-11, 144, 96, -17},                     // -16.5
      {5, 1, 2, 3},        {-5, 1, 2, -3},
      {5, -1, 2, -3},      {5, 1, -2, -3},
      {-5, -1, -2, -3},    {-5, 1, -2, 3},
      {4, 1, 3, 1},        {5, 1, 3, 2},
      {-5, 1, 3, -2},      {121, 96, 192, 61},        // 60.5
      {0, 192, -96, 0},    {kMax, kMax, kMax, kMax},  // the product needs 62 bits
      {kMin, 1, 1, kMin},  {7, 1, 0, -1},             // no divisor
      {kMax, 2, 1, -1},                               // too large for an int
      {kMin, -1, 1, -1},   {1 << 29, 5, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDivRounded(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(Colors, SystemColoursResolveAndPixelsSwapChannels) {
  EXPECT_EQ(ColorToRGB(clWhite), clWhite);
  // The resolved system colour has a zero top byte, leaving only its three channels.
  EXPECT_EQ(ColorToRGB(clBtnFace) >> 24, 0);
  EXPECT_EQ(PixelFromColor(clRed), 0xFFFF0000u);
  EXPECT_EQ(PixelFromColor(clBlue), 0xFF0000FFu);
  // A colour keeps red in its lowest byte and a pixel keeps blue there, so 12 34 56 turns into 56
  // 34 12 and the alpha FF is dropped.
  EXPECT_EQ(ColorFromPixel(0xFF123456u), 0x563412);
}

TEST(Colors, ClNoneGivesNothingToPaintAndNoColourToResolve) {
  const struct {
    TColor color;
    // Empty means nothing is painted; no pixel value could say that, since each one is a colour.
    std::optional<Pixel> painted;
  } cases[] = {
      {clRed, RgbPixel(255, 0, 0)},
      {clWhite, RgbPixel(255, 255, 255)},
      {clBtnFace, RgbPixel(0xF0, 0xF0, 0xF0)},  // a system colour, resolved
      {clNone, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelToPaint(c.color), c.painted) << std::hex << c.color;
  // Any colour ColorToRGB gave would be painted where nothing was asked for.
  EXPECT_THROW(ColorToRGB(clNone), Exception);
}

}  // namespace
