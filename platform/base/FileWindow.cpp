#include "base/FileWindow.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Exception.h"
#include "base/FileMessages.h"

FileWindow::FileWindow(int fd, std::uint64_t size, std::size_t capacity)
    : ByteWindow(size), fd_(fd), capacity_(capacity) {}

std::span<const std::uint8_t> FileWindow::Get(std::uint64_t offset, std::size_t count) {
  count = Clip(offset, count);
  if (count == 0) return {};
  if (offset >= start_ && offset + count <= start_ + filled_)
    return {buffer_.get() + (offset - start_), count};

  // Keep what the buffer already holds from offset on, then read on behind it: as much as
  // the buffer takes, so that small requests cost few reads.
  const std::size_t kept = offset >= start_ && offset < start_ + filled_
                               ? static_cast<std::size_t>(start_ + filled_ - offset) : 0;
  const std::size_t wanted = Clip(offset, std::max(count, capacity_));
  if (wanted > bufferSize_) {
    bufferSize_ = wanted;
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize_);
    if (kept > 0) std::memcpy(bigger.get(), buffer_.get() + (offset - start_), kept);
    buffer_ = std::move(bigger);
  } else if (kept > 0) {
    std::memmove(buffer_.get(), buffer_.get() + (offset - start_), kept);
  }
  start_ = offset;
  filled_ = kept;
  while (filled_ < count) {
    const ssize_t n = ::pread(fd_, buffer_.get() + filled_, wanted - filled_, static_cast<off_t>(start_ + filled_));
    if (n == 0) break;  // the file has become shorter
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError(file_messages::kReadError);
    }
    filled_ += static_cast<std::size_t>(n);
  }
  return {buffer_.get(), std::min(filled_, count)};
}
