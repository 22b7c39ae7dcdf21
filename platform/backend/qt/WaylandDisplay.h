#pragma once
// Whether a Wayland compositor answers where Qt's Wayland plugin would connect, asked before
// Qt is started: Qt falls back to X when it does not.

#include <string>

namespace backend {

// Whether a compositor accepts a connection at the display a Wayland client connects to:
// waylandDisplay (WAYLAND_DISPLAY; "wayland-0" when empty), a socket's own path when absolute,
// else a socket of that name in runtimeDir (XDG_RUNTIME_DIR; none when empty).
bool WaylandDisplayAnswers(const std::string& waylandDisplay, const std::string& runtimeDir);

}  // namespace backend
