// Whether the program finds a display before it starts Qt, which aborts where it finds none:
// left to choose, Qt tries a Wayland compositor first (in a Wayland session or when one is
// named) and falls back to X. Compositors here are real sockets in a scratch folder, one
// listening, one left behind by a compositor that is gone; the X display is one nobody runs.

#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ScratchFolder.h"
#include "backend/BackendMessages.h"
#include "backend/qt/QtBackend.h"
#include "backend/qt/WaylandDisplay.h"
#include "base/FileDescriptor.h"

namespace backend {
namespace {

// A Unix socket bound at path: listening (a compositor that answers), or closed again,
// leaving its file behind (a compositor that is gone).
FileDescriptor BoundSocket(const std::string& path, bool listening) {
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  if (!listening) return FileDescriptor();
  EXPECT_EQ(::listen(fd.Get(), 4), 0);
  return fd;
}

// An X display number no server runs on.
std::string DeadXDisplay() {
  for (int n = 239;; ++n)
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

// The variables Qt's choice depends on, set for the length of a test and restored after it.
class DisplayEnvironment : public testing::Test {
 protected:
  static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY",         "WAYLAND_DISPLAY",
                                           "WAYLAND_SOCKET",  "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"};

  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      ::unsetenv(name);
    }
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : kNames) {
      const auto saved = saved_.find(name);
      if (saved == saved_.end())
        ::unsetenv(name);
      else
        ::setenv(name, saved->second.c_str(), 1);
    }
  }

  // What DisplayReachable says: nothing when reachable, else why not.
  static std::optional<std::string> Refusal() {
    std::string why;
    if (DisplayReachable(why)) return std::nullopt;
    return why;
  }

  const ScratchFolder runtime_;

 private:
  std::map<std::string, std::string> saved_;
};

struct Case {
  const char* name;
  std::map<std::string, std::string> env;  // besides XDG_RUNTIME_DIR, the scratch folder
  bool compositorListens;                  // at wayland-live in the scratch folder
  bool reachable;
};

TEST_F(DisplayEnvironment, FindsTheDisplayQtWouldOpen) {
  const std::string deadX = DeadXDisplay();
  const Case cases[] = {
      {"DeadXBesideLiveWayland", {{"DISPLAY", deadX}, {"WAYLAND_DISPLAY", "wayland-live"}}, true, true},
      {"DeadXInAWaylandSessionOnItsDefaultSocket", {{"DISPLAY", deadX}, {"XDG_SESSION_TYPE", "wayland"}}, true, true},
      {"DeadXBesideAGoneCompositor", {{"DISPLAY", deadX}, {"WAYLAND_DISPLAY", "wayland-gone"}}, true, false},
      {"DeadXBesideNoCompositor", {{"DISPLAY", deadX}, {"WAYLAND_DISPLAY", "wayland-none"}}, true, false},
      {"DeadXChosenBesideLiveWayland",
       {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", deadX}, {"WAYLAND_DISPLAY", "wayland-live"}},
       true,
       false},
      {"DeadXOutsideAWaylandSession", {{"DISPLAY", deadX}}, true, false},
      {"LiveWaylandWithoutX", {{"WAYLAND_DISPLAY", "wayland-live"}}, true, true},
      {"NeitherWaylandNorX", {{"WAYLAND_DISPLAY", "wayland-none"}}, true, false},
      {"AnInheritedWaylandConnection",
       {{"DISPLAY", deadX}, {"WAYLAND_DISPLAY", "x"}, {"WAYLAND_SOCKET", "3"}},
       false,
       true},
      {"AnotherPlatformChosen", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", deadX}}, false, true},
  };
  const FileDescriptor gone = BoundSocket(runtime_ / "wayland-gone", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string live = runtime_ / (c.env.contains("WAYLAND_DISPLAY") ? "wayland-live" : "wayland-0");
    const FileDescriptor compositor = c.compositorListens ? BoundSocket(live, true) : FileDescriptor();
    for (const auto& [name, value] : c.env) ::setenv(name.c_str(), value.c_str(), 1);
    const std::optional<std::string> refusal = Refusal();
    if (c.reachable) {
      EXPECT_EQ(refusal, std::nullopt);
    } else {
      const bool xNamed = c.env.contains("DISPLAY");
      EXPECT_EQ(refusal, xNamed ? backend_messages::DisplayUnreachable(deadX) : backend_messages::kDisplayNotSet);
    }
    for (const auto& [name, value] : c.env) ::unsetenv(name.c_str());
    std::filesystem::remove(live);
  }
}

TEST_F(DisplayEnvironment, AWaylandDisplayIsFoundAsAClientLibraryFindsIt) {
  const FileDescriptor compositor = BoundSocket(runtime_ / "wayland-1", true);
  const std::string runtime = runtime_.Path().string();
  EXPECT_TRUE(WaylandDisplayAnswers("wayland-1", runtime));
  EXPECT_TRUE(WaylandDisplayAnswers(runtime_ / "wayland-1", ""));  // a path of its own
  EXPECT_FALSE(WaylandDisplayAnswers("wayland-1", ""));            // a name, but no folder for it
  EXPECT_FALSE(WaylandDisplayAnswers("", runtime));                // wayland-0, which is not there
  const FileDescriptor first = BoundSocket(runtime_ / "wayland-0", true);
  EXPECT_TRUE(WaylandDisplayAnswers("", runtime));
}

}  // namespace
}  // namespace backend
