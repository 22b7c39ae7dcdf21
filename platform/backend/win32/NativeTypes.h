#pragma once
// The plain types the Windows side of this backend and the Backend side share. Files that
// include windows.h see only these (and std types) of the code above them; windows.h's names
// (HWND, HDC, CreateWindow, ...) never meet the class library's.

#include <cstdint>

namespace backend::win32 {

// A rectangle in pixels, right and bottom excluded (a Windows RECT, a TRect).
struct NativeRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct NativePoint {
  int x = 0;
  int y = 0;
};

// A window handle (HWND) seen from the Backend side.
using NativeHandle = void*;

// Rows of 32-bit pixels 0xFFRRGGBB, top-down and packed (stride = width), owned by the caller.
struct NativeImage {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

}  // namespace backend::win32
