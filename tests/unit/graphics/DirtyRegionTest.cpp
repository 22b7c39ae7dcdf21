// A repaint region must cover everything added to it, with rectangles that never overlap
// (each pixel is composed once), however many rectangles arrive.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/DirtyRegion.h"

namespace {

TEST(DirtyRegion, CoversEveryAddedPixelWithDisjointRectanglesWithinItsCapacity) {
  constexpr int kSide = 64;
  std::uint32_t state = 99;
  const auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int round = 0; round < 200; ++round) {
    DirtyRegion region;
    std::vector<bool> added(kSide * kSide, false);
    const int count = 1 + round % 20;  // past the capacity too, where rectangles are joined
    for (int i = 0; i < count; ++i) {
      const TRect r = Bounds(next(kSide), next(kSide), next(12), next(12));  // some empty
      region.Add(r);
      for (int y = r.Top; y < r.Bottom && y < kSide; ++y)
        for (int x = r.Left; x < r.Right && x < kSide; ++x) added[y * kSide + x] = true;
    }
    ASSERT_LE(region.Count(), DirtyRegion::kCapacity);
    std::vector<int> covered(kSide * 2 * kSide * 2, 0);  // joined rectangles may reach past kSide
    for (const TRect& r : region) {
      ASSERT_FALSE(r.IsEmpty());
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) ++covered[y * kSide * 2 + x];
    }
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (added[y * kSide + x]) {
          ASSERT_EQ(covered[y * kSide * 2 + x], 1) << "round " << round << " at " << x << "," << y;
        }
    for (const int c : covered) ASSERT_LE(c, 1) << "round " << round << ": rectangles overlap";
  }
}

TEST(DirtyRegion, KeepsFarApartChangesApartAndClipsToTheWindow) {
  DirtyRegion region;
  region.Add(TRect(0, 0, 10, 10));
  region.Add(TRect(100, 100, 110, 110));
  region.Add(TRect(5, 5, 12, 12));  // overlaps the first: joined into their bounding rectangle
  ASSERT_EQ(region.Count(), 2);
  EXPECT_EQ(region.Bounds(), TRect(0, 0, 110, 110));
  region.Clip(TRect(0, 0, 50, 50));
  ASSERT_EQ(region.Count(), 1);
  EXPECT_EQ(*region.begin(), TRect(0, 0, 12, 12));
}

}  // namespace
