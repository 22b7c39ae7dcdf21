#pragma once
// Rectangles and points carried between the class library (TRect, Right and Bottom excluded;
// device pixels) and Qt (QRect, position and size; Qt's units). With Qt's own scaling off, a
// Qt unit is one device pixel on X11; a Wayland output of scale s makes it s device pixels.

#include <QPointF>
#include <QRect>

#include <cmath>

#include "graphics/Types.h"

namespace backend {

inline TRect ToTRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// The Qt rectangle covering the device pixels r at `scale` device pixels per Qt unit.
inline QRect ToQtUnits(const TRect& r, int scale) {
  const auto down = [scale](int v) { return static_cast<int>(std::floor(static_cast<double>(v) / scale)); };
  const auto up = [scale](int v) { return static_cast<int>(std::ceil(static_cast<double>(v) / scale)); };
  return QRect(QPoint(down(r.Left), down(r.Top)), QPoint(up(r.Right) - 1, up(r.Bottom) - 1));
}

// The device pixel holding the point p (in Qt units, fractions kept) at `scale` device pixels
// per Qt unit.
inline TPoint ToDevicePixel(const QPointF& p, int scale) {
  return TPoint(static_cast<int>(std::floor(p.x() * scale)), static_cast<int>(std::floor(p.y() * scale)));
}

}  // namespace backend
