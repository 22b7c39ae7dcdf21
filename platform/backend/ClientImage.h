#pragma once
// The colour a client area shows before its first Present, and, for a backend that keeps an
// image of its own (the headless one; qt and win32 paint from the presented image itself), that
// image: the window's size in kUnpaintedColour, then what each Present's dirty region brought.

#include <algorithm>

#include "backend/Backend.h"
#include "graphics/DirtyRegion.h"
#include "graphics/PixelBuffer.h"

namespace backend {

// What a client area shows before its first Present.
inline constexpr Pixel kUnpaintedColour = RgbPixel(0xF0, 0xF0, 0xF0);

// The image a window starts with, before its first Present: its client size, unpainted.
inline PixelBuffer UnpaintedClientImage(const WindowSpec& spec) {
  PixelBuffer image(std::max(spec.clientWidth, 0), std::max(spec.clientHeight, 0));
  FillPixels(image, image.Bounds(), kUnpaintedColour);
  return image;
}

// Takes a Present: image follows client's size (pixels it gains are unpainted) and takes
// client's pixels where dirty says they changed.
inline void TakePresented(PixelBuffer& image, const PixelBuffer& client, const DirtyRegion& dirty) {
  if (image.Width() != client.Width() || image.Height() != client.Height()) {
    image.Resize(client.Width(), client.Height(), kUnpaintedColour);
  }
  for (const TRect& r : dirty) CopyPixels(image, TPoint(r.Left, r.Top), client, r);
}

}  // namespace backend
