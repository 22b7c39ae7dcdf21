// Which display server the program runs on, from the signs an X client can see: the Qt
// platform plugin, the XWAYLAND extension (Xwayland 23.1 and later) and the RandR output
// names (XWAYLAND0, XWAYLAND1, ... on every Xwayland, which Qt gives its screens).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/qt/DisplayServer.h"

namespace backend {
namespace {

TEST(DisplayServer, XWaylandIsKnownByEitherSign) {
  // The extension alone, whatever the outputs are called.
  EXPECT_EQ(ClassifyDisplayServer("xcb", true, {"HDMI-1"}), DisplayServer::XWayland);
  // An output named by Xwayland, even when it is not the first screen.
  EXPECT_EQ(ClassifyDisplayServer("xcb", false, {"XWAYLAND0"}), DisplayServer::XWayland);
  EXPECT_EQ(ClassifyDisplayServer("xcb", false, {"DP-1", "XWAYLAND1"}), DisplayServer::XWayland);
}

TEST(DisplayServer, AnXServerOfItsOwnIsX11) {
  // Xvfb's one screen, a graphics card's outputs, and a name that only contains the word.
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"screen"}, {"DP-1", "HDMI-2"}, {"VIRTUAL-XWAYLAND"}, {}}) {
    EXPECT_EQ(ClassifyDisplayServer("xcb", false, names), DisplayServer::X11);
  }
}

TEST(DisplayServer, EveryWaylandPluginIsWayland) {
  for (const char* plugin : {"wayland", "wayland-egl", "wayland-xcomposite-glx"}) {
    EXPECT_EQ(ClassifyDisplayServer(plugin, false, {"XWAYLAND0"}), DisplayServer::Wayland);
  }
  // Qt's platforms of its own (no display server) are neither.
  EXPECT_EQ(ClassifyDisplayServer("offscreen", false, {}), DisplayServer::Other);
}

}  // namespace
}  // namespace backend
