// Device pixels and Qt's units at integer and fractional scales. Compositors give scales in
// 120ths; each check below works in whole 120ths, so that it does not share the arithmetic
// (doubles) it checks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "backend/qt/QtGeometry.h"

namespace backend {
namespace {

// Scales as n / 120: 1, 1.1 (which a double does not hold exactly), 1.25, 1.5, 1.75, 2, 3.
const std::vector<int> kScales120 = {120, 132, 150, 180, 210, 240, 360};

double Scale(int n) { return n / 120.0; }

// Rectangles of device pixels: single pixels, odd edges, and the demo's client areas at 96,
// 120, 144 and 168 dpi.
const std::vector<TRect> kDeviceRects = {
    Rect(0, 0, 1, 1),       Rect(1, 1, 2, 2),         Rect(3, 7, 4, 9),         Rect(5, 5, 17, 11),
    Rect(99, 0, 101, 3),    Rect(0, 0, 690, 601),     Rect(0, 0, 863, 751),     Rect(0, 0, 1035, 902),
    Rect(0, 0, 1208, 1052), Rect(281, 275, 581, 475), Rect(700, 690, 851, 741), Rect(251, 250, 252, 251),
};

// Unit u spans the device pixels' [u * n / 120, (u + 1) * n / 120). Whether it holds device
// edge d at its start or inside (the first unit for pixels starting at d), and whether it holds
// d inside or at its end (the last unit for pixels ending at d).
bool HoldsStart(int u, int d, int n) { return u * n <= d * 120 && d * 120 < (u + 1) * n; }
bool HoldsEnd(int u, int d, int n) { return u * n < d * 120 && d * 120 <= (u + 1) * n; }

TEST(QtGeometry, UnitsCoverTheDevicePixelsWithNoUnitToSpare) {
  for (const int n : kScales120) {
    for (const TRect& r : kDeviceRects) {
      SCOPED_TRACE("scale " + std::to_string(n) + "/120, rect " + std::to_string(r.Left) + "," + std::to_string(r.Top) +
                   "," + std::to_string(r.Right) + "," + std::to_string(r.Bottom));
      const QRect u = ToQtUnits(r, Scale(n));
      // The first unit holds the pixels' left (top) edge, the last their right (bottom) edge:
      // the units cover the pixels, and a unit fewer on any side would not.
      EXPECT_TRUE(HoldsStart(u.left(), r.Left, n));
      EXPECT_TRUE(HoldsStart(u.top(), r.Top, n));
      EXPECT_TRUE(HoldsEnd(u.right(), r.Right, n));
      EXPECT_TRUE(HoldsEnd(u.bottom(), r.Bottom, n));
    }
  }
}

TEST(QtGeometry, DevicePixelsUnderUnitsAreEveryPixelTheyTouch) {
  for (const int n : kScales120) {
    for (const TRect& d : kDeviceRects) {
      // The same figures read as units this time.
      const QRect units(d.Left, d.Top, d.Width(), d.Height());
      SCOPED_TRACE("scale " + std::to_string(n) + "/120, units " + std::to_string(d.Left) + "," +
                   std::to_string(d.Top) + "," + std::to_string(d.Right) + "," + std::to_string(d.Bottom));
      const TRect r = ToDevicePixels(units, Scale(n));
      // Left edge: the device pixel holding the units' left edge (floor); right edge: the first
      // device pixel wholly past the units (ceiling).
      EXPECT_EQ(r.Left, d.Left * n / 120);
      EXPECT_EQ(r.Top, d.Top * n / 120);
      EXPECT_EQ(r.Right, (d.Right * n + 119) / 120);
      EXPECT_EQ(r.Bottom, (d.Bottom * n + 119) / 120);
      // Device pixels to units and back covers at least what was asked for.
      const TRect back = ToDevicePixels(ToQtUnits(d, Scale(n)), Scale(n));
      EXPECT_LE(back.Left, d.Left);
      EXPECT_LE(back.Top, d.Top);
      EXPECT_GE(back.Right, d.Right);
      EXPECT_GE(back.Bottom, d.Bottom);
    }
  }
}

TEST(QtGeometry, TheDemosClientAreaInUnits) {
  // The demo's 690 x 601 layout scaled to 120, 144 and 168 dpi: the units covering it, and the
  // window's size, whole device pixels (1.25 and 1.75: multiples of 4 units; 1.5: of 2).
  const struct {
    int n;
    int width, height;       // device pixels
    QSize covering, window;  // units
  } cases[] = {
      {120, 690, 601, {690, 601}, {690, 601}},    // 96 dpi
      {150, 863, 751, {691, 601}, {692, 604}},    // 120 dpi: 690.4 x 600.8 units; 865 x 755 pixels
      {180, 1035, 902, {690, 602}, {690, 602}},   // 144 dpi: 690 x 601.33; 1035 x 903
      {210, 1208, 1052, {691, 602}, {692, 604}},  // 168 dpi: 690.29 x 601.14; 1211 x 1057
      {240, 1380, 1202, {690, 601}, {690, 601}},  // 192 dpi
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.n) + "/120");
    EXPECT_EQ(ToQtUnits(Rect(0, 0, c.width, c.height), Scale(c.n)).size(), c.covering);
    EXPECT_EQ(ClientUnits(c.width, c.height, Scale(c.n)), c.window);
  }
}

TEST(QtGeometry, ClientAreasTakeWholeDevicePixelsWhereAFewUnitsMoreGiveThem) {
  for (const int n : kScales120) {
    for (const TRect& r : kDeviceRects) {
      SCOPED_TRACE("scale " + std::to_string(n) + "/120, size " + std::to_string(r.Width()) + " x " +
                   std::to_string(r.Height()));
      const QSize units = ClientUnits(r.Width(), r.Height(), Scale(n));
      // The least whole units covering the pixels whose device size is whole: units * n a
      // multiple of 120. Every scale here needs at most 10 units for that; 1.1 needs 10, more
      // than the window grows for, so there the units only cover.
      const bool whole = 120 % n == 0 || 120 / std::gcd(n, 120) <= kMostUnitsForWholePixels;
      for (const auto& [u, pixels] : {std::pair{units.width(), r.Width()}, std::pair{units.height(), r.Height()}}) {
        EXPECT_GE(u * n, pixels * 120);
        if (whole) {
          EXPECT_EQ(u * n % 120, 0) << u << " units";
          for (int fewer = u - 1; fewer * n >= pixels * 120; --fewer) EXPECT_NE(fewer * n % 120, 0) << fewer;
        } else {
          EXPECT_LT((u - 1) * n, pixels * 120);
        }
      }
    }
  }
}

TEST(QtGeometry, NativeWidgetsStandWithinHalfAUnitOfTheirDevicePixels) {
  for (const int n : kScales120) {
    for (const TRect& r : kDeviceRects) {
      SCOPED_TRACE("scale " + std::to_string(n) + "/120, rect " + std::to_string(r.Left) + "," + std::to_string(r.Top) +
                   "," + std::to_string(r.Right) + "," + std::to_string(r.Bottom));
      const QRect u = NearestQtUnits(r, Scale(n));
      // |edge in units * n - edge in device pixels * 120| <= n / 2, in 120ths of a device pixel.
      const auto near = [n](int unitEdge, int deviceEdge) {
        return 2 * std::abs(unitEdge * n - deviceEdge * 120) <= n;
      };
      EXPECT_TRUE(near(u.left(), r.Left));
      EXPECT_TRUE(near(u.top(), r.Top));
      EXPECT_TRUE(near(u.right() + 1, r.Right));
      EXPECT_TRUE(near(u.bottom() + 1, r.Bottom));
    }
  }
}

TEST(QtGeometry, PointsFindTheirDevicePixelWithTheirFractions) {
  // Wayland gives pointer positions in 256ths of a unit.
  constexpr double kFixed = 1.0 / 256;
  for (const int n : kScales120) {
    const double s = Scale(n);
    for (int d = 0; d < 400; ++d) {
      SCOPED_TRACE("scale " + std::to_string(n) + "/120, device pixel " + std::to_string(d));
      const double start = d * 120.0 / n;
      const double next = (d + 1) * 120.0 / n;
      // Its start, its centre and the last 256th before the next pixel's start are in it.
      for (const double at : {start, (start + next) / 2, next - kFixed}) {
        EXPECT_EQ(ToDevicePixel(QPointF(at, at), s), TPoint(d, d)) << "at " << at;
      }
      // The 256th before its start is in the pixel before.
      if (d > 0) {
        EXPECT_EQ(ToDevicePixel(QPointF(start - kFixed, 0), s), TPoint(d - 1, 0));
      }
    }
  }
}

TEST(QtGeometry, WindowPositionsRoundTripThroughUnits) {
  for (const int n : kScales120) {
    const double s = Scale(n);
    for (int u = -50; u < 400; u += 7) {
      SCOPED_TRACE("scale " + std::to_string(n) + "/120, unit " + std::to_string(u));
      const TPoint device = ToDevicePoint(QPoint(u, u), s);
      // The device point nearest the unit point: within half a device pixel.
      EXPECT_LE(2 * std::abs(device.x * 120 - u * n), 120);
      EXPECT_EQ(ToQtPoint(device, s), QPoint(u, u));
    }
  }
}

}  // namespace
}  // namespace backend
