#pragma once
// Runs the code in its scope as an unprivileged user when the process is root, so that file
// and folder permissions stop writes as they would for anyone else. The effective group and
// user ids become those of "nobody" (65534 on Linux) and are restored when the object goes;
// for any other user nothing changes. The folders the code touches must be reachable by
// others, and anything that needs root belongs after the object is gone.

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

class AsUnprivilegedUser {
 public:
  static constexpr uid_t kNobody = 65534;
  static constexpr gid_t kNoGroup = 65534;

  AsUnprivilegedUser() : user_(::geteuid()), group_(::getegid()) {
    if (user_ != 0) return;
    // The group first: once the user id is dropped it may no longer be changed.
    if (::setegid(kNoGroup) != 0) throw std::system_error(errno, std::generic_category(), "setegid");
    if (::seteuid(kNobody) != 0) {
      const int error = errno;
      ::setegid(group_);
      throw std::system_error(error, std::generic_category(), "seteuid");
    }
    dropped_ = true;
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;
  ~AsUnprivilegedUser() {
    if (!dropped_) return;
    // The user first: only root may set the group back.
    if (::seteuid(user_) != 0 || ::setegid(group_) != 0) std::terminate();
  }

 private:
  uid_t user_;
  gid_t group_;
  bool dropped_ = false;
};
