#include "graphics/Types.h"

#include <algorithm>

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  const TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
  if (r.Right > r.Left && r.Bottom > r.Top) {
    dst = r;
    return true;
  }
  dst = TRect();
  return false;
}

TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom));
}

TColor ColorToRGB(TColor color) {
  if (static_cast<std::uint32_t>(color) >> 24 != 0xFF) return color & 0xFFFFFF;
  // System colours: the classic light-grey desktop scheme.
  switch (color & 0xFF) {
    case 0x05:  // window
      return clWhite;
    case 0x08:  // window text
    case 0x12:  // button text
      return clBlack;
    case 0x0F:  // button face
      return 0xF0F0F0;
    case 0x10:  // button shadow
      return 0xA0A0A0;
    default:
      return 0xC0C0C0;
  }
}
