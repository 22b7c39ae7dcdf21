/*
 * Resolves the display name to a Unix socket path and tries one connection to it; any failure on
 * the way counts as no compositor.
 */
#include "backend/qt/WaylandDisplay.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include "base/FileDescriptor.h"

namespace backend {

bool WaylandDisplayAnswers(const std::string& waylandDisplay, const std::string& runtimeDir) {
  std::string path = waylandDisplay.empty() ? "wayland-0" : waylandDisplay;
  if (path.front() != '/') {
    if (runtimeDir.empty()) return false;
    path = runtimeDir + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy below includes the terminating null, so the path must be shorter than sun_path: of
  // 108 bytes, 107 characters fit.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) return false;
  return ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace backend
