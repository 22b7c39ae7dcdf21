#pragma once
// Which display server the program's Qt platform plugin talks to, and whether reading the
// screen back there gives what the user sees.

#include <string>
#include <string_view>
#include <vector>

namespace backend {

enum class DisplayServer {
  X11,       // an X server that owns the screen: a read of the root window is the screen
  XWayland,  // the X server of a Wayland session: its root window reads back black
  Wayland,   // a Wayland connection: no program may read the screen
  Other,     // another Qt platform (offscreen, VNC, framebuffer): Qt reads what it can
};

// Classifies the display server from what an X client can learn of it: Qt's platform plugin
// ("xcb", "wayland", "wayland-egl", ...), whether the X server offers the XWAYLAND extension
// (Xwayland 23.1 and later) and the names of its RandR outputs, which Qt gives its screens
// (Xwayland names them XWAYLAND0, XWAYLAND1, ...).
DisplayServer ClassifyDisplayServer(std::string_view platform, bool xwaylandExtension,
                                    const std::vector<std::string>& screenNames);

// Asks the running QGuiApplication and, on X, its X server.
DisplayServer DetectDisplayServer();

// Whether a read of the screen there shows what the user sees (other programs' windows
// included); where it does not, a program can only know its own windows' pixels.
bool ScreenReadsBack(DisplayServer server);

}  // namespace backend
