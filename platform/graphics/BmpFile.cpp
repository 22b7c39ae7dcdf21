// Reading and writing BMP files on disk. Saving writes a temporary file beside the target and
// renames it over the target only once it is completely written, so a failed save never
// leaves a damaged or shortened file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/Bmp.h"
#include "graphics/BmpEncoder.h"
#include "runtime/Exception.h"

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, reporting whether the close succeeded (it can report a late write error).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

[[noreturn]] void ThrowCannotCreate(const std::string& fileName) {
  throw EFCreateError("Cannot create file " + fileName);
}
[[noreturn]] void ThrowWriteError() { throw EWriteError("Stream write error"); }

// Reads until count bytes are in or the end of the file; returns how many were read.
std::size_t ReadFully(int fd, std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, out + done, count - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError("Stream read error");
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

FileBytes ReadWholeFile(const std::string& fileName) {
  const FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError("Cannot open file " + fileName);
  FileBytes file;
  constexpr auto kLimit = static_cast<std::size_t>(kMaxBmpFileBytes);
  const auto tooLarge = [] { return EInvalidGraphic("Bitmap image is too large"); };
  if (S_ISREG(st.st_mode)) {  // one read of the size the file has
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > kLimit) throw tooLarge();
    file.data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    file.size = ReadFully(fd.get(), file.data.get(), size);
    return file;
  }
  // Pipes and devices tell no size: read in growing steps until their end, or until more
  // has come than any picture could need.
  std::size_t capacity = 0;
  for (;;) {
    if (file.size == capacity) {
      if (capacity > kLimit) throw tooLarge();
      capacity = std::min(std::max<std::size_t>(capacity * 2, 64 * 1024), kLimit + 1);
      auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
      std::copy_n(file.data.get(), file.size, bigger.get());
      file.data = std::move(bigger);
    }
    const std::size_t n = ReadFully(fd.get(), file.data.get() + file.size, capacity - file.size);
    file.size += n;
    if (file.size < capacity) return file;
  }
}

// A temporary file beside the target, removed again unless Commit renamed it over the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Keep the name within the file system's limit however long the target's is.
    const std::string name = target.substr(nameStart, 200);
    path_ = target.substr(0, nameStart) + "." + name + ".XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Flushes the contents to the disk and closes the file.
  bool Finish() { return ::fsync(fd_) == 0 && ::close(std::exchange(fd_, -1)) == 0; }
  bool Commit(const std::string& target) {
    committed_ = ::rename(path_.c_str(), target.c_str()) == 0;
    return committed_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);  // the only way to read the mask; set straight back
  ::umask(mask);
  return 0666 & ~mask;
}

// A symbolic link is kept: the file it points to is the one replaced.
std::string ResolveLink(const std::string& fileName) {
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(fileName.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : fileName;
}

}  // namespace

DecodedBmp LoadBmpFile(const std::string& fileName) {
  const FileBytes file = ReadWholeFile(fileName);
  return DecodeBmp(std::span<const std::uint8_t>(file.data.get(), file.size));
}

void SaveBmpFile(const std::string& fileName, const PixelBuffer& pixels, int bitsPerPixel) {
  const BmpEncoder encoder(pixels, bitsPerPixel);
  const std::string target = ResolveLink(fileName);
  mode_t mode = NewFileMode();
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) ThrowCannotCreate(fileName);
    // The file must be writable by us even though the rename alone could replace it.
    FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!probe.valid()) ThrowCannotCreate(fileName);
    if (!S_ISREG(existing.st_mode)) {
      // A device or pipe is written in place: there is no previous file to keep.
      ::fcntl(probe.get(), F_SETFL, ::fcntl(probe.get(), F_GETFL) & ~O_NONBLOCK);
      WriteBmp(probe.get(), encoder);
      if (!probe.Close()) ThrowWriteError();
      return;
    }
    mode = existing.st_mode & 07777;
  }
  TemporaryFile temp(target);
  if (!temp.valid()) ThrowCannotCreate(fileName);
  if (::fchmod(temp.fd(), mode) != 0) ThrowCannotCreate(fileName);
  if (existing.st_nlink > 0 && ::fchown(temp.fd(), existing.st_uid, existing.st_gid) != 0) {
    // Only the owner or root can hand the file on; otherwise it belongs to us.
  }
  WriteBmp(temp.fd(), encoder);
  if (!temp.Finish()) ThrowWriteError();
  if (!temp.Commit(target)) ThrowCannotCreate(fileName);
}
