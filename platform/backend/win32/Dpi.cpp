/*
 * Answers density and frame-size questions through the per-monitor calls of user32 where they
 * exist, and through older GDI and user32 calls otherwise. The function pointers are looked up
 * once, on first use, and shared by the three public functions. Each of these tests its pointer
 * before calling and also falls back when the call itself reports failure.
 */
#include "backend/win32/Dpi.h"

namespace backend::win32 {

namespace {

// Windows 10's per-monitor calls, looked up at run time so that the program still starts
// where user32 lacks them.
struct DpiCalls {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  using GetDpiForSystemCall = UINT(WINAPI*)();
  using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

  GetDpiForWindowCall getDpiForWindow = nullptr;
  GetDpiForSystemCall getDpiForSystem = nullptr;
  AdjustWindowRectExForDpiCall adjustWindowRectExForDpi = nullptr;

  // The handle is not released, as GetModuleHandleW adds no reference. A pointer left null marks a
  // call as absent.
  DpiCalls() {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return;
    getDpiForWindow =
        reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    getDpiForSystem =
        reinterpret_cast<GetDpiForSystemCall>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")));
    adjustWindowRectExForDpi = reinterpret_cast<AdjustWindowRectExForDpiCall>(
        reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
  }
};

const DpiCalls& Calls() {
  static const DpiCalls calls;
  return calls;
}

// The logical pixels per inch of a window's device context (of the screen for none).
int DeviceDpi(HWND window) {
  // A null window gives the whole screen's device context, which is how SystemDpi uses this.
  const HDC dc = GetDC(window);
  if (!dc) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND window) {
  if (Calls().getDpiForWindow) {
    const UINT dpi = Calls().getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return DeviceDpi(window);
}

int SystemDpi() {
  if (Calls().getDpiForSystem) {
    const UINT dpi = Calls().getDpiForSystem();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return DeviceDpi(nullptr);
}

SIZE FrameSize(int width, int height, DWORD style, int dpi) {
  // Adjusting moves the edges outwards, left and top below zero: with borders of 8 and a top of
  // 31, a 400 x 300 client becomes (-8, -31, 408, 308), so 416 x 339.
  RECT r{0, 0, width, height};
  const bool adjusted =
      Calls().adjustWindowRectExForDpi && Calls().adjustWindowRectExForDpi(&r, style, FALSE, 0, static_cast<UINT>(dpi));
  if (!adjusted) AdjustWindowRectEx(&r, style, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace backend::win32
