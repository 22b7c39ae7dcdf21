#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backend/BackendMessages.h"
#include "backend/qt/QtBackend.h"
#include "backend/qt/WaylandDisplay.h"
#include "base/Exception.h"

namespace backend {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool DisplayReachable(std::string& why) {
  const std::string platform = Env("QT_QPA_PLATFORM");
  // Another platform plugin chosen explicitly (offscreen, wayland, ...): Qt checks it.
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return true;
  // Left to choose, Qt tries its Wayland plugin first in a Wayland session or when a Wayland
  // display is named, and falls back to X when no compositor answers there. An inherited
  // Wayland connection (WAYLAND_SOCKET) is left for Qt to take.
  if (platform.empty() && (!Env("WAYLAND_DISPLAY").empty() || Env("XDG_SESSION_TYPE") == "wayland")) {
    if (!Env("WAYLAND_SOCKET").empty() || WaylandDisplayAnswers(Env("WAYLAND_DISPLAY"), Env("XDG_RUNTIME_DIR")))
      return true;
  }

  const std::string display = Env("DISPLAY");
  if (display.empty()) {
    why = backend_messages::kDisplayNotSet;
    return false;
  }
  // Qt aborts the process when its X connection fails; ask first.
  xcb_connection_t* const connection = xcb_connect(display.c_str(), nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!reachable) why = backend_messages::DisplayUnreachable(display);
  return reachable;
}

std::unique_ptr<Backend> CreateBackend(int argc, char** argv) {
  std::string why;
  if (!DisplayReachable(why)) throw Exception(why);
  return std::make_unique<QtBackend>(argc, argv);
}

}  // namespace backend
