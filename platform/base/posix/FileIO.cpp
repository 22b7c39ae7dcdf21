// Opening, reading and writing files through POSIX file descriptors.
#include "base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileMessages.h"
#include "base/posix/RetryInterrupted.h"

ReadableFile OpenForReading(const std::string& fileName) {
  // O_NOCTTY keeps a terminal opened by name from becoming the process's controlling terminal.
  ReadableFile file{FileHandle(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY))};
  struct stat st{};
  // The handle is tested first so that fstat never gets -1. Folders need their own test because a
  // read-only open of one succeeds. The throw closes whatever was opened, as file already owns it.
  if (!file.handle.Valid() || ::fstat(file.handle.Get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError(file_messages::CannotOpen(fileName));
  file.regular = S_ISREG(st.st_mode);
  // For a pipe or device st_size is no usable length, so size stays 0 and callers must look at
  // regular first.
  if (file.regular) file.size = static_cast<std::uint64_t>(st.st_size);
  return file;
}

std::size_t ReadAll(NativeFile fd, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd, out.data() + done, out.size() - done); });
    if (n < 0) throw EReadError(file_messages::kReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t ReadAllAt(NativeFile fd, std::span<std::uint8_t> out, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = RetryInterrupted(
        [&] { return ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done)); });
    if (n < 0) throw EReadError(file_messages::kReadError);
    // Reaching the end isn't an error: the caller sees it as a count below out.size().
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A single successful read, so a pipe holding 10 bytes gives 10 even when out has room for 4096.
std::size_t ReadSome(NativeFile fd, std::span<std::uint8_t> out) {
  const ssize_t n = RetryInterrupted([&] { return ::read(fd, out.data(), out.size()); });
  if (n < 0) throw EReadError(file_messages::kReadError);
  return static_cast<std::size_t>(n);
}

void WriteAll(NativeFile fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    // Zero counts as failure too, since bytes would not shrink and the loop could repeat forever.
    if (n <= 0) throw EWriteError(file_messages::kWriteError);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}
