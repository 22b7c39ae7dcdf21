/*
 * Turns read, pread and write on a descriptor into whole transfers. The loops ask again for the
 * part still missing until the span is done, while ReadSome settles for one successful call.
 * Failures leave as exceptions, so a short count from ReadAll or ReadAllAt means the file ended.
 */
#include "base/FileIO.h"

#include <unistd.h>

#include "base/Exception.h"
#include "base/FileMessages.h"

std::size_t ReadAll(int fd, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd, out.data() + done, out.size() - done); });
    if (n < 0) throw EReadError(file_messages::kReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t ReadAllAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < out.size()) {
    // The offset moves with done because pread doesn't advance the file position: after 300 of
    // 1000 bytes from offset 50, the next call asks for 700 at 350.
    const ssize_t n = RetryInterrupted(
        [&] { return ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done)); });
    if (n < 0) throw EReadError(file_messages::kReadError);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t ReadSome(int fd, std::span<std::uint8_t> out) {
  const ssize_t n = RetryInterrupted([&] { return ::read(fd, out.data(), out.size()); });
  if (n < 0) throw EReadError(file_messages::kReadError);
  return static_cast<std::size_t>(n);
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n <= 0) throw EWriteError(file_messages::kWriteError);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}
