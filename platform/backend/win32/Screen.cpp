#include "backend/win32/Screen.h"

#include <windows.h>

#include <cstdint>

#include "backend/win32/GdiObject.h"
#include "base/Exception.h"

namespace backend::win32 {

namespace {

constexpr char kCannotRead[] = "Cannot read the screen";

// A device context of a window, given back when it goes.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  const HWND window_;
  const HDC dc_;
};

// A memory device context compatible with another, with a bitmap selected into it while it
// lives.
class MemoryDc {
 public:
  explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDc() {
    if (previous_) SelectObject(dc_, previous_);
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }
  void Select(HBITMAP bitmap) { previous_ = SelectObject(dc_, bitmap); }

 private:
  const HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

void ReadScreenPixels(const TRect& r, PixelBuffer& dst) {
  if (dst.Empty()) return;
  const int width = dst.Width();
  const int height = dst.Height();
  // The whole screen as the desktop window's context shows it, read into a top-down 32-bit
  // DIB section of the rectangle's size. Destroyed in reverse order: the bitmap leaves the
  // memory context before either goes, and the screen context is given back last.
  const WindowDc screen(::GetDesktopWindow());
  if (!screen.Get()) throw Exception(kCannotRead);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const GdiObject<HBITMAP> section(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDc memory(screen.Get());
  if (!section.Get() || !bits || !memory.Get()) throw Exception(kCannotRead);
  memory.Select(section.Get());
  // HALFTONE wants the brush origin set after it.
  SetStretchBltMode(memory.Get(), HALFTONE);
  SetBrushOrgEx(memory.Get(), 0, 0, nullptr);
  if (!StretchBlt(memory.Get(), 0, 0, width, height, screen.Get(), r.Left, r.Top, width, height, SRCCOPY))
    throw Exception(kCannotRead);
  GdiFlush();
  // A DIB pixel is B, G, R and an unused byte in memory: 0x00RRGGBB as a little-endian word.
  const auto* src = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y, src += width) {
    Pixel* const row = dst.Row(y);
    for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | (src[x] & 0x00FFFFFFu);
  }
}

int ScreenBitsPerPixel() {
  const WindowDc screen(nullptr);
  if (!screen.Get()) return 32;
  return GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
}

}  // namespace backend::win32
