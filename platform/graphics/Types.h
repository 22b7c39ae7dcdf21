#pragma once
// Basic geometry and colour types of the graphics layer.

#include <cstdint>
#include <optional>

struct TPoint {
  int x = 0;
  int y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int ax, int ay) : x(ax), y(ay) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle with Right and Bottom excluded.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return TRect(left, top, right, bottom); }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return TRect(left, top, left + width, top + height);
}

// Stores in dst the intersection of a and b: Left and Top the larger of the two, Right and
// Bottom the smaller. Returns whether it is non-empty (Right > Left and Bottom > Top);
// rectangles that only touch do not intersect. An empty result is set to (0, 0, 0, 0).
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);

// The smallest rectangle holding both; an empty operand is ignored.
TRect UnionRect(const TRect& a, const TRect& b);

// Whether p lies in r (Right and Bottom excluded).
constexpr bool PtInRect(const TRect& r, TPoint p) {
  return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

// r moved by (dx, dy).
constexpr TRect OffsetRect(const TRect& r, int dx, int dy) {
  return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

// number * numerator / denominator without overflow in between, rounded to the nearest
// integer with halves away from zero (2.5 gives 3, -2.5 gives -3). -1 when denominator is 0
// or the result does not fit in an int: Windows' MulDiv, under a name of its own, since the
// Windows backend sees both.
int MulDivRounded(int number, int numerator, int denominator);

// Colours are 0x00BBGGRR as the class library writes them; system colours have the
// top byte set and are resolved by ColorToRGB. clNone is no colour at all: what is given
// clNone paints nothing (PixelToPaint below).
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);

// Resolves system colours to the fixed values this platform uses. clNone has no value to
// resolve to: it raises Exception, since any colour given for it would be painted where
// nothing was asked for. Code that paints a colour it was given uses PixelToPaint.
TColor ColorToRGB(TColor color);

// Pixels inside a bitmap are 32-bit words 0xFFRRGGBB (byte order B, G, R, 0xFF in memory).
using Pixel = std::uint32_t;
constexpr Pixel PixelFromColor(TColor color) {
  const auto c = static_cast<std::uint32_t>(color);
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The pixel that painting color sets (system colours resolved), or none for clNone: then
// nothing is painted, and what lies beneath shows.
//   if (const std::optional<Pixel> fill = PixelToPaint(color)) FillPixels(target, clip, *fill);
std::optional<Pixel> PixelToPaint(TColor color);
constexpr TColor ColorFromPixel(Pixel p) {
  return static_cast<TColor>(((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16));
}
constexpr Pixel RgbPixel(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }
