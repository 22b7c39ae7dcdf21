#pragma once
// Screen densities as a per-monitor DPI aware program sees them, and window frames sized for
// them. Windows before 10 (version 1607) lack the per-window calls: there every window has the
// system's density.

#include <cstdint>

#include "backend/win32/NativeTypes.h"

namespace backend::win32 {

// The density the window shows at, in dots per inch.
int WindowDpi(NativeHandle window);
// The density of the system (the primary monitor's at logon), in dots per inch.
int SystemDpi();
// The outer rectangle of a window of the given styles whose client area is client, with the
// frame Windows draws at dpi.
NativeRect FrameAround(const NativeRect& client, std::uint32_t style, std::uint32_t exStyle, int dpi);

}  // namespace backend::win32
