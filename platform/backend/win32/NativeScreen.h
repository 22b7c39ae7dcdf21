#pragma once
// The screen as GDI reads it back: whatever lies on it, other programs' windows included.

#include <cstddef>
#include <cstdint>

namespace backend::win32 {

// Fills width x height pixels at dst (rows stride pixels apart) with the screen pixels whose
// top-left is (left, top), as 0xFFRRGGBB; beyond the screen's edges, what GDI gives there. Raises
// Exception when the screen cannot be read.
void ReadScreen(int left, int top, int width, int height, std::uint32_t* dst, std::ptrdiff_t stride);

// Bits per pixel of the display.
int ScreenBitsPerPixel();

}  // namespace backend::win32
