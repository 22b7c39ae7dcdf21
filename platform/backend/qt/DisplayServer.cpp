/*
 * Tells the display server apart in two steps: DetectDisplayServer gathers the facts from the
 * running QGuiApplication, which must already exist, and ClassifyDisplayServer decides from those
 * values alone, without touching a display. ScreenReadsBack then turns the result into a yes or no
 * for screen reads.
 */
#include "backend/qt/DisplayServer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace backend {

namespace {

constexpr std::string_view kXWaylandName = "XWAYLAND";

// substr stops at the end of text, so a text shorter than prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Whether the X server Qt is connected to offers the XWAYLAND extension.
bool HasXWaylandExtension() {
  const auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const xcb_query_extension_cookie_t cookie =
      xcb_query_extension(connection, static_cast<uint16_t>(kXWaylandName.size()), kXWaylandName.data());
  // Waits for the server's answer; xcb allocates the reply with malloc, hence free, and a null one
  // (a failed request) counts as no extension.
  const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
      xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
  return reply && reply->present;
}

}  // namespace

DisplayServer ClassifyDisplayServer(std::string_view platform, bool xwaylandExtension,
                                    const std::vector<std::string>& screenNames) {
  if (StartsWith(platform, "wayland")) return DisplayServer::Wayland;
  if (platform != "xcb") return DisplayServer::Other;
  if (xwaylandExtension) return DisplayServer::XWayland;
  // Without the extension one output name is enough: XWAYLAND0 gives XWayland, while HDMI-1 alone,
  // or no screens, falls through to X11.
  for (const std::string& name : screenNames) {
    if (StartsWith(name, kXWaylandName)) return DisplayServer::XWayland;
  }
  return DisplayServer::X11;
}

DisplayServer DetectDisplayServer() {
  const std::string platform = QGuiApplication::platformName().toStdString();
  std::vector<std::string> screenNames;
  for (const QScreen* const screen : QGuiApplication::screens()) {
    screenNames.push_back(screen->name().toStdString());
  }
  // The platform test comes first, so the X server is queried only under xcb.
  const bool extension = platform == "xcb" && HasXWaylandExtension();
  return ClassifyDisplayServer(platform, extension, screenNames);
}

bool ScreenReadsBack(DisplayServer server) {
  return server != DisplayServer::XWayland && server != DisplayServer::Wayland;
}

}  // namespace backend
