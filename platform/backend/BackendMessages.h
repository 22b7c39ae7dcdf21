#pragma once
// Every message a backend raises, in one place: every backend and the tests that
// check what they say use these.

#include <string>

namespace backend_messages {

// A window or button handle (or, on the headless desktop, another program's window) that
// names nothing: never made, or already destroyed.
inline constexpr char kInvalidHandle[] = "Invalid window handle";

// No display to open: DISPLAY is not set.
inline constexpr char kDisplayNotSet[] = "cannot open a display (DISPLAY is not set)";

// No display to open: no server answers at DISPLAY.
inline std::string DisplayUnreachable(const std::string& display) { return "cannot open display \"" + display + "\""; }

}  // namespace backend_messages
