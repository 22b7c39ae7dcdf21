/*
 * Measures densities and window frames for callers that use only the plain native types,
 * converting to and from HWND and RECT here. Each public function prefers the per-monitor call of
 * user32 and falls back to an older one when that call is missing or fails. The lookup result is
 * shared and does not change after the first use.
 */
#include "backend/win32/NativeDpi.h"

#include <windows.h>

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

// Built on the first call, and initialised once even if several threads arrive together.
const DpiCalls& Calls() {
  static const DpiCalls calls;
  return calls;
}

// The logical pixels per inch of a window's device context (of the screen for none).
int DeviceDpi(HWND window) {
  const HDC dc = GetDC(window);
  if (!dc) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(NativeHandle window) {
  const HWND hwnd = static_cast<HWND>(window);
  if (Calls().getDpiForWindow) {
    const UINT dpi = Calls().getDpiForWindow(hwnd);
    // Zero means the call failed, for instance on an invalid window handle; the device context is
    // asked instead.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return DeviceDpi(hwnd);
}

int SystemDpi() {
  if (Calls().getDpiForSystem) {
    const UINT dpi = Calls().getDpiForSystem();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return DeviceDpi(nullptr);
}

// The result keeps the client's coordinates, so a client at (0, 0) gives a negative left and top.
// Callers wanting a size must subtract: edges -8 and 408 make a width of 416. The FALSE passed
// below means no menu bar is allowed for.
NativeRect FrameAround(const NativeRect& client, std::uint32_t style, std::uint32_t exStyle, int dpi) {
  RECT r{client.left, client.top, client.right, client.bottom};
  const bool adjusted = Calls().adjustWindowRectExForDpi &&
                        Calls().adjustWindowRectExForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi));
  if (!adjusted) AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return NativeRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace backend::win32
