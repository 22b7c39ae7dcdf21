// Saving a file without losing the previous one on POSIX systems: an unnamed file beside the
// target (or a hidden temporary one), flushed, then named and renamed over the target; in
// place only where nothing can be made beside it.
#include "base/FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/posix/RetryInterrupted.h"

namespace {

[[noreturn]] void ThrowCannotCreate(const std::string& fileName) {
  throw EFCreateError(file_messages::CannotCreate(fileName));
}
[[noreturn]] void ThrowWriteError() { throw EWriteError(file_messages::kWriteError); }

// A symbolic link is kept: the file it points to is the one replaced.
std::string ResolveLink(const std::string& fileName) {
  struct stat st{};
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(fileName.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : fileName;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Names of hidden files beside a target: ".<name>.<six random characters>", the name cut so
// the whole stays within the file system's limit however long the target's is.
class HiddenNames {
 public:
  explicit HiddenNames(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    prefix_ = target.substr(0, nameStart) + "." + target.substr(nameStart, 200) + ".";
  }
  std::string Next() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string name = prefix_;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random_)];
    return name;
  }
  static constexpr int kAttempts = 100;

 private:
  std::string prefix_;
  std::mt19937 random_{std::random_device{}()};
};

// The new contents on their way to the target. Preferably a file with no name at all, so a
// process killed while writing leaves nothing behind; it gets a hidden name only once it is
// complete, and that name at once becomes the target's. Where the file system has no unnamed
// files, a hidden file from the start, removed again on failure.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& target) : names_(target) {
    // The kernel applies the file mode mask to 0666, as it does to any new file.
    fd_ = FileDescriptor(::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    // Naming it later goes through /proc; without /proc, use a named file instead.
    if (fd_.Valid() && ::access(ProcPath().c_str(), F_OK) == 0) return;
    fd_ = FileDescriptor();
    for (int i = 0; i < HiddenNames::kAttempts && !fd_.Valid(); ++i) {
      std::string name = names_.Next();
      fd_ = FileDescriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
      if (fd_.Valid())
        name_ = std::move(name);
      else if (errno != EEXIST)
        break;
    }
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  bool valid() const { return fd_.Valid(); }
  NativeFile fd() const { return fd_.Get(); }

  // Flushes the contents to the disk, gives an unnamed file its hidden name now that it is
  // complete, and closes it; false when flushing or closing fails (a write error).
  bool Finish() {
    const bool flushed = ::fsync(fd_.Get()) == 0;
    if (flushed && name_.empty()) Name();
    return fd_.Close() && flushed;
  }
  // Renames the finished file over the target; false when that cannot be done.
  bool Commit(const std::string& target) {
    if (name_.empty() || ::rename(name_.c_str(), target.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }

  // Gives the unnamed file a hidden name beside the target; it stays unnamed (and so cannot
  // be committed) when no name can be made.
  void Name() {
    const std::string proc = ProcPath();
    for (int i = 0; i < HiddenNames::kAttempts; ++i) {
      std::string name = names_.Next();
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(name);
        return;
      }
      if (errno != EEXIST) return;
    }
  }

  HiddenNames names_;
  FileDescriptor fd_;
  std::string name_;  // empty while the file has no name, and once it is the target
};

// Writes a regular file in place. The whole size is reserved before anything is written, so
// a full disk or a size limit fails while the old contents are still whole.
void WriteInPlace(FileDescriptor fd, std::uint64_t size, const std::function<void(NativeFile)>& write) {
  if (size > 0) {
    const int result = RetryInterrupted([&] { return ::fallocate(fd.Get(), 0, 0, static_cast<off_t>(size)); });
    if (result != 0 && errno != EOPNOTSUPP) ThrowWriteError();
  }
  write(fd.Get());
  if (::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0 || ::fsync(fd.Get()) != 0 || !fd.Close()) ThrowWriteError();
}

}  // namespace

void SaveFileSafely(const std::string& fileName, std::uint64_t size,
                    const std::function<void(NativeFile file)>& write) {
  const std::string target = ResolveLink(fileName);
  struct stat existing{};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  FileDescriptor writable;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) ThrowCannotCreate(fileName);
    // The file must be writable by us even though the rename alone could replace it.
    writable = FileDescriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!writable.Valid()) ThrowCannotCreate(fileName);
    if (!S_ISREG(existing.st_mode)) {
      // A device or pipe is written in place: there is no previous file to keep.
      ::fcntl(writable.Get(), F_SETFL, ::fcntl(writable.Get(), F_GETFL) & ~O_NONBLOCK);
      write(writable.Get());
      if (!writable.Close()) ThrowWriteError();
      return;
    }
  }
  ReplacementFile replacement(target);
  if (!replacement.valid()) {
    // Nothing can be made beside the target: writing it in place is the only way left.
    if (!exists) ThrowCannotCreate(fileName);
    WriteInPlace(std::move(writable), size, write);
    return;
  }
  writable = FileDescriptor();
  if (exists) {
    if (::fchmod(replacement.fd(), existing.st_mode & 07777) != 0) ThrowCannotCreate(fileName);
    if (::fchown(replacement.fd(), existing.st_uid, existing.st_gid) != 0) {
      // Only the owner or root can hand the file on; otherwise it belongs to us.
    }
  }
  write(replacement.fd());
  if (!replacement.Finish()) ThrowWriteError();
  if (!replacement.Commit(target)) ThrowCannotCreate(fileName);
}
