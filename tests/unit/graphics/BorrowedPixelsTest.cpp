// A buffer borrowing another's rows, as a window system's own pixels are drawn into: every
// drawing operation keeps to the borrowed part, row by row, whatever the stride.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/PixelBuffer.h"

namespace {

constexpr Pixel kGuard = 0xFF123456u;
constexpr Pixel kRed = 0xFFFF0000u;
constexpr Pixel kWhite = 0xFFFFFFFFu;

// Owner rows of 9 pixels holding a borrowed 5 x 4 part from (2, 1): what lies around the part
// must stay the guard colour.
struct Owner {
  static constexpr int kStride = 9;
  static constexpr int kRows = 6;
  std::vector<Pixel> pixels = std::vector<Pixel>(kStride * kRows, kGuard);
  PixelBuffer Part() { return PixelBuffer::Borrow(&pixels[kStride * 1 + 2], 5, 4, kStride); }
  Pixel At(int x, int y) const { return pixels[y * kStride + x]; }
  bool InPart(int x, int y) const { return x >= 2 && x < 7 && y >= 1 && y < 5; }
};

PixelBuffer Source() {
  // A red picture with a white (see-through) pixel at (1, 1).
  PixelBuffer source(5, 4);
  FillPixels(source, source.Bounds(), kRed);
  source.Row(1)[1] = kWhite;
  return source;
}

TEST(BorrowedPixels, DrawingKeepsToTheBorrowedPartAndACopyOwnsItsPixels) {
  const PixelBuffer source = Source();
  struct Case {
    const char* what;
    std::function<void(PixelBuffer&)> draw;
    Pixel atOneOne;  // what the part's pixel (1, 1) shows after it
  };
  const std::vector<Case> cases = {
      {"whole fill", [](PixelBuffer& part) { FillPixels(part, TRect(-3, -3, 40, 40), kRed); }, kRed},
      {"copy", [&](PixelBuffer& part) { CopyPixels(part, TPoint(-1, -1), source, TRect(-1, -1, 9, 9)); }, kWhite},
      {"transparent copy",
       [&](PixelBuffer& part) { CopyPixelsTransparent(part, TPoint(0, 0), source, source.Bounds(), kWhite); }, kGuard},
      {"stretch",
       [&](PixelBuffer& part) {
         StretchPixels(part, TRect(-5, -4, 10, 8), source, source.Bounds(), StretchFilter::Nearest);
       },
       kRed},
  };
  for (const Case& c : cases) {
    Owner owner;
    PixelBuffer part = owner.Part();
    ASSERT_EQ(part.Stride(), Owner::kStride);
    EXPECT_FALSE(part.Packed());
    c.draw(part);
    for (int y = 0; y < Owner::kRows; ++y) {
      for (int x = 0; x < Owner::kStride; ++x) {
        if (!owner.InPart(x, y)) {
          ASSERT_EQ(owner.At(x, y), kGuard) << c.what << " wrote outside at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(owner.At(3, 2), c.atOneOne) << c.what;
    EXPECT_EQ(owner.At(6, 4), kRed) << c.what;  // the part's last pixel

    const PixelBuffer copy = part;
    EXPECT_TRUE(copy.Packed()) << c.what;
    EXPECT_NE(copy.Row(0), part.Row(0)) << c.what;
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < part.Width(); ++x) ASSERT_EQ(copy.At(x, y), part.At(x, y)) << c.what;
  }
}

TEST(BorrowedPixels, RowsThatCannotHoldThePartBorrowNothing) {
  Owner owner;
  EXPECT_TRUE(PixelBuffer::Borrow(owner.pixels.data(), 10, 2, Owner::kStride).Empty());
  EXPECT_TRUE(PixelBuffer::Borrow(nullptr, 4, 2, 4).Empty());
  EXPECT_TRUE(PixelBuffer::Borrow(owner.pixels.data(), 0, 2, Owner::kStride).Empty());
}

}  // namespace
