#pragma once
// Rectangles and points carried between the class library (TRect, Right and Bottom excluded;
// device pixels) and Qt (QRect, position and size; Qt's units). With Qt's own scaling off, a
// Qt unit is one device pixel on X11. On Wayland it is the window's device pixel ratio of
// device pixels: the output's integer scale (2), or a fractional one (1.25, 1.5) where the
// compositor and Qt 6.5 or later agree on one, so unit edges need not fall on device pixels.
//
// Compositors give fractional scales in 120ths, which a double does not always hold exactly
// (1.1 is 132/120): a product or quotient within kSnap of a whole number is taken as that
// number, so that a figure that is exactly whole is never rounded the wrong way.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cmath>
#include <numeric>

#include "graphics/Types.h"

namespace backend {

inline constexpr double kSnap = 1e-6;

inline int SnapFloor(double v) { return static_cast<int>(std::floor(v + kSnap)); }
inline int SnapCeil(double v) { return static_cast<int>(std::ceil(v - kSnap)); }
inline int Nearest(double v) { return static_cast<int>(std::lround(v)); }

inline TRect ToTRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// The smallest Qt rectangle covering the device pixels r at `scale` device pixels per unit:
// what must be repainted for r to be.
inline QRect ToQtUnits(const TRect& r, double scale) {
  return QRect(QPoint(SnapFloor(r.Left / scale), SnapFloor(r.Top / scale)),
               QPoint(SnapCeil(r.Right / scale) - 1, SnapCeil(r.Bottom / scale) - 1));
}

// The size in whole units of a client area of width x height device pixels: enough units to
// cover it, and, where a few more units make it so, a size whose device pixels are whole too
// (at 1.25, a multiple of 4 units; at 1.5, of 2). The compositor places a window's buffer at
// its size in units times the scale; only when that is the buffer's own size does it show
// the buffer pixel for pixel instead of resampling it.
inline constexpr int kMostUnitsForWholePixels = 8;
inline QSize ClientUnits(int width, int height, double scale) {
  const int in120ths = Nearest(scale * 120);
  const int step = in120ths > 0 ? 120 / std::gcd(in120ths, 120) : 1;
  const auto units = [&](int pixels) {
    const int covering = SnapCeil(pixels / scale);
    return step <= kMostUnitsForWholePixels ? (covering + step - 1) / step * step : covering;
  };
  return QSize(units(width), units(height));
}

// The Qt rectangle whose edges lie nearest those of the device pixels r: where a native
// widget stands for r, within half a unit of it.
inline QRect NearestQtUnits(const TRect& r, double scale) {
  return QRect(QPoint(Nearest(r.Left / scale), Nearest(r.Top / scale)),
               QPoint(Nearest(r.Right / scale) - 1, Nearest(r.Bottom / scale) - 1));
}

// The smallest device rectangle covering the Qt rectangle r: every device pixel a unit of r
// touches.
inline TRect ToDevicePixels(const QRect& r, double scale) {
  return Rect(SnapFloor(r.left() * scale), SnapFloor(r.top() * scale), SnapCeil((r.right() + 1) * scale),
              SnapCeil((r.bottom() + 1) * scale));
}

// The device pixel holding the point p (in Qt units, fractions kept) at `scale` device pixels
// per Qt unit.
inline TPoint ToDevicePixel(const QPointF& p, double scale) {
  return TPoint(SnapFloor(p.x() * scale), SnapFloor(p.y() * scale));
}

// The device point nearest the unit point p, and the unit point nearest the device point p:
// for window positions, which Qt keeps in whole units.
inline TPoint ToDevicePoint(const QPoint& p, double scale) {
  return TPoint(Nearest(p.x() * scale), Nearest(p.y() * scale));
}
inline QPoint ToQtPoint(const TPoint& p, double scale) { return QPoint(Nearest(p.x / scale), Nearest(p.y / scale)); }

}  // namespace backend
