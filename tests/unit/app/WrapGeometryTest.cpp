/*
 * Checks the arithmetic that wraps a layer around a repeating background. Each axis is first
 * reduced to a code: -1 or 1 for a span over the leading or trailing edge, 0 for one within, 2 for
 * one apart. The two codes then decide where the copies go and which part of a layer shows.
 */
#include <gtest/gtest.h>

#include "WrapGeometry.h"

namespace {

TEST(ClassifySpan, StrictComparisonsDecideInOrder) {
  // Background span: from 100, length 50 (100..150).
  struct Case {
    int p, s;
    OverlapState expected;
    const char* what;
  } const cases[] = {
      {80, 20, 2, "ends exactly at the leading edge"},
      {150, 20, 2, "begins exactly at the trailing edge"},
      {100, 30, 0, "begins at the leading edge, shorter"},
      {100, 50, 0, "exactly the background"},
      {120, 30, 0, "ends at the trailing edge"},
      {110, 10, 0, "inside"},
      {90, 20, -1, "straddles the leading edge"},
      {140, 20, 1, "straddles the trailing edge"},
      {90, 70, -1, "longer, covers both edges"},
      {100, 60, 1, "begins at the leading edge, longer"},
      {10, 20, 2, "apart before"},
      {200, 20, 2, "apart after"},
  };
  // The leading edge decides first: 90..160 passes both edges and gives -1, while 100..160 does
  // not begin before 100 and so gives 1.
  for (const auto& c : cases) EXPECT_EQ(ClassifySpan(c.p, c.s, 100, 50), c.expected) << c.what;
}

TEST(PlaceWrapCopies, CopiesGoOneBackgroundPeriodAcrossOrPark) {
  const TPoint fg(10, 20);
  const TPoint parked(0, 0);
  struct Case {
    OverlapState h, v;
    TPoint horizontal, vertical, diagonal;
  } const cases[] = {
      {-1, -1, {310, 20}, {10, 220}, {310, 220}},
      {-1, 0, {310, 20}, parked, parked},
      {-1, 1, {310, 20}, {10, -180}, {310, -180}},
      {-1, 2, parked, parked, parked},
      {0, -1, parked, {10, 220}, parked},
      {0, 0, parked, parked, parked},
      {0, 1, parked, {10, -180}, parked},
      {1, -1, {-290, 20}, {10, 220}, {-290, 220}},
      {1, 0, {-290, 20}, parked, parked},
      {1, 1, {-290, 20}, {10, -180}, {-290, -180}},
      {2, -1, parked, parked, parked},
      {2, 1, parked, parked, parked},
      {2, 2, parked, parked, parked},
  };
  for (const auto& c : cases) {
    // From (10, 20), -1 adds a period and 1 takes one away: 10 + 300 = 310, 20 - 200 = -180. The
    // diagonal needs both axes to straddle.
    const CopyPlacement p = PlaceWrapCopies(c.h, c.v, fg, 300, 200);
    EXPECT_EQ(p.horizontal, c.horizontal) << c.h << "," << c.v;
    EXPECT_EQ(p.vertical, c.vertical) << c.h << "," << c.v;
    EXPECT_EQ(p.diagonal, c.diagonal) << c.h << "," << c.v;
  }
}

TEST(VisiblePart, WideForegroundAndUnclassifiedAxes) {
  // Background 100..200 wide; a 150-wide layer at 80 reaches past both edges (h = -1).
  const TRect overlap(100, 0, 200, 50);
  const TRect bounds(80, 0, 230, 50);
  EXPECT_EQ(VisiblePart(Layer::Foreground, -1, 0, overlap, bounds), TRect(50, 0, 150, 50));
  EXPECT_EQ(VisiblePart(Layer::Vertical, -1, 0, overlap, bounds), TRect(20, 0, 150, 50));
  // A 2 on an axis: the foreground layer shows its overlap on that axis, copies nothing.
  const TRect partial(100, 10, 130, 50);
  const TRect layer(90, 0, 130, 60);
  // x is cut to the overlap, 100 - 90 = 10 to 130 - 90 = 40; y has code 0 and keeps the full
  // height 0..60, though the overlap covers only 10..50.
  EXPECT_EQ(VisiblePart(Layer::Foreground, 2, 0, partial, layer), TRect(10, 0, 40, 60));
  EXPECT_EQ(VisiblePart(Layer::Horizontal, 2, 0, partial, layer), std::nullopt);
}

}  // namespace
