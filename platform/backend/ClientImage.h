#pragma once
// The colour a client area shows before its first Present, and, for a backend that keeps an
// image of the client area (headless and win32; qt paints straight into the window system's
// pixels), that image: the window's size in kUnpaintedColour, then what each Present painted.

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

// Takes a Present into a window's own image: image follows the client size, width x height
// (pixels it gains are unpainted), and painter paints the dirty parts of it.
inline void PaintPresented(PixelBuffer& image, int width, int height, ClientPainter& painter,
                           const DirtyRegion& dirty) {
  if (image.Width() != width || image.Height() != height) image.Resize(width, height, kUnpaintedColour);
  for (const TRect& r : dirty) {
    TRect inside;
    if (IntersectRect(inside, r, image.Bounds())) painter.PaintClient(image, inside);
  }
}

}  // namespace backend
