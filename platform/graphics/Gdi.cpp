/*
 * Maps GDI-style calls onto the device-context functions, turning their bool results into 1 or 0.
 */
#include "graphics/Gdi.h"

// The desktop window has no object behind it; its handle is a fixed address.
struct DesktopWindow {};

namespace {

DesktopWindow g_desktop;

}  // namespace

HWND GetDesktopWindow() { return &g_desktop; }

HDC GetDC(HWND window) { return window == &g_desktop ? CreateScreenDC() : nullptr; }

// The window is tested first, so with another window dc is neither deleted nor uncounted.
int ReleaseDC(HWND window, HDC dc) { return window == &g_desktop && DeleteScreenDC(dc) ? 1 : 0; }

int SetStretchBltMode(HDC dc, int mode) {
  // Modes run from 1 to 4, so 0 can only mean failure.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return static_cast<int>(SetDCStretchMode(*dc, static_cast<StretchMode>(mode)));
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
  if (rop != SRCCOPY) return 0;
  return CopyDCRect(dst, Bounds(x, y, width, height), src, Bounds(srcX, srcY, srcWidth, srcHeight)) ? 1 : 0;
}
