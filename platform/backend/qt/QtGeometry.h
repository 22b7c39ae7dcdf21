#pragma once
// Rectangles carried between the class library (TRect, Right and Bottom excluded) and Qt
// (QRect, position and size).

#include <QRect>

#include "graphics/Types.h"

namespace backend {

inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect ToTRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

}  // namespace backend
