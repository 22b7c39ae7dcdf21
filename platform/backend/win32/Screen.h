#pragma once
// The screen as GDI reads it back: whatever lies on it, other programs' windows included.

#include "graphics/PixelBuffer.h"
#include "graphics/Types.h"

namespace backend::win32 {

// Fills dst (already sized to r) with the screen pixels of r; beyond the screen's edges, what
// GDI gives there. Raises Exception when the screen cannot be read.
void ReadScreenPixels(const TRect& r, PixelBuffer& dst);

// Bits per pixel of the display.
int ScreenBitsPerPixel();

}  // namespace backend::win32
