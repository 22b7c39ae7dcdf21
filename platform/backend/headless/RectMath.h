#pragma once
// The rectangle arithmetic the headless desktop's hit test and screen composition share.

#include "graphics/Types.h"

namespace backend {

// Whether p lies in r (Right and Bottom excluded).
constexpr bool Contains(const TRect& r, TPoint p) {
  return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

// r moved by (dx, dy).
constexpr TRect Offset(const TRect& r, int dx, int dy) {
  return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

}  // namespace backend
