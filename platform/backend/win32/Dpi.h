#pragma once
// Screen densities as a per-monitor DPI aware program sees them, and window frames sized for
// them. Windows before 10 (version 1607) lack the per-window calls: there every window has the
// system's density.

#include <windows.h>

namespace backend::win32 {

// The density the window shows at, in dots per inch.
int WindowDpi(HWND window);
// The density of the system (the primary monitor's at logon), in dots per inch.
int SystemDpi();
// The outer size of a window of the given style whose client area is width x height, with the
// frame Windows draws at dpi.
SIZE FrameSize(int width, int height, DWORD style, int dpi);

}  // namespace backend::win32
