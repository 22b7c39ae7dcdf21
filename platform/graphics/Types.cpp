/*
 * Combines rectangles, scales integers with rounding, and turns colour values into pixels; nothing
 * here keeps state, and PixelToPaint filters out clNone before relying on ColorToRGB.
 */
#include "graphics/Types.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/Exception.h"

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  // Computed in full before dst is written, so dst may be a or b itself.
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
  // With both empty, b comes back unchanged, not reset to zeros.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom));
}

int MulDivRounded(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // Magnitudes in 64 bits: the largest product, 2^62, fits.
  const std::int64_t product = std::int64_t{number} * numerator;
  const std::int64_t magnitude = std::llabs(product);
  const std::int64_t divisor = std::llabs(std::int64_t{denominator});
  std::int64_t quotient = magnitude / divisor;
  // Rounds the magnitude and adds the sign afterwards, which sends halves away from zero: -5 * 1 /
  // 2 gives 2 remainder 1, then 3, then -3.
  if (2 * (magnitude % divisor) >= divisor) ++quotient;
  const std::int64_t result = (product < 0) != (denominator < 0) ? -quotient : quotient;
  // Reached even by a divisor of -1: the lowest int times 1 / -1 is 2^31, one too many.
  if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(result);
}

TColor ColorToRGB(TColor color) {
  // Must precede the masking below, which would turn clNone (0x1FFFFFFF) into white.
  if (color == clNone) throw Exception("clNone is no colour: what is given clNone paints nothing (PixelToPaint)");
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

std::optional<Pixel> PixelToPaint(TColor color) {
  if (color == clNone) return std::nullopt;
  // clBtnFace, for example, resolves to 0xF0F0F0 and becomes 0xFFF0F0F0.
  return PixelFromColor(ColorToRGB(color));
}
