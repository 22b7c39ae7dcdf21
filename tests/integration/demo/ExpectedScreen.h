#pragma once
// Pictures of what the client area should show, built pixel by pixel from the input pictures
// alone, for comparison with what the headless screen shows.

#include <gtest/gtest.h>

#include <string>

#include "DemoHarness.h"

// The client area with nothing but the form's colour.
inline PixelBuffer EmptyClient(const DemoHarness& demo) {
  return SolidPicture(demo.Form().ClientWidth, demo.Form().ClientHeight, demo.FormColour());
}

inline bool IsWhite(Pixel p) { return (p & 0x00FFFFFFu) == 0x00FFFFFFu; }

// Puts part (in picture coordinates) of picture at its place for a picture whose top-left
// stands at (left, top) in dst, leaving out white pixels when transparent. Clipped to dst.
inline void Paste(PixelBuffer& dst, const PixelBuffer& picture, int left, int top, const TRect& part,
                  bool transparent) {
  for (int y = part.Top; y < part.Bottom; ++y)
    for (int x = part.Left; x < part.Right; ++x) {
      const int cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= dst.Width() || cy >= dst.Height()) continue;
      const Pixel p = picture.At(x, y);
      if (!transparent || !IsWhite(p)) dst.Row(cy)[cx] = p;
    }
}
inline void Paste(PixelBuffer& dst, const PixelBuffer& picture, int left, int top, bool transparent) {
  Paste(dst, picture, left, top, picture.Bounds(), transparent);
}

// The native button as the headless desktop draws it: a one-pixel border round its face.
inline void PaintButton(PixelBuffer& dst, const DemoHarness& demo) {
  using backend::HeadlessBackend;
  const TRect screen = demo.Desktop().ButtonRect(demo.Desktop().Buttons(demo.Form().Handle()).at(0));
  const TPoint origin = demo.ClientToScreen(TPoint(0, 0));
  const TRect r(screen.Left - origin.x, screen.Top - origin.y, screen.Right - origin.x, screen.Bottom - origin.y);
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const bool border = x == r.Left || y == r.Top || x == r.Right - 1 || y == r.Bottom - 1;
      dst.Row(y)[x] = border ? HeadlessBackend::kButtonBorderColour : HeadlessBackend::kButtonFaceColour;
    }
}

// Compares two pictures, naming how many pixels differ and the first of them.
inline testing::AssertionResult SamePicture(const PixelBuffer& got, const PixelBuffer& want) {
  const std::string difference = PictureDifference(got, want);
  if (difference.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << difference;
}
