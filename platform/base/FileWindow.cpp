#include "base/FileWindow.h"

#include <cstring>

#include "base/FileIO.h"

FileWindow::FileWindow(NativeFile file, std::uint64_t size, std::size_t capacity)
    : ByteWindow(size), file_(file), capacity_(capacity) {}

std::span<const std::uint8_t> FileWindow::Get(std::uint64_t offset, std::size_t count) {
  count = Clip(offset, count);
  if (count == 0) return {};
  if (offset >= start_ && offset + count <= start_ + filled_) return {buffer_.get() + (offset - start_), count};

  // Keep what the buffer already holds from offset on, then read on behind it: as much as
  // the buffer takes, so that small requests cost few reads.
  const std::size_t kept =
      offset >= start_ && offset < start_ + filled_ ? static_cast<std::size_t>(start_ + filled_ - offset) : 0;
  const std::size_t wanted = Clip(offset, std::max(count, capacity_));
  if (wanted > bufferSize_) {
    bufferSize_ = wanted;
    ReadBuffer bigger = AllocateReadBuffer(bufferSize_);
    if (kept > 0) std::memcpy(bigger.get(), buffer_.get() + (offset - start_), kept);
    buffer_ = std::move(bigger);
  } else if (kept > 0) {
    std::memmove(buffer_.get(), buffer_.get() + (offset - start_), kept);
  }
  start_ = offset;
  filled_ = kept;
  // Fewer bytes than wanted: the file has become shorter.
  filled_ += ReadAllAt(file_, std::span(buffer_.get() + filled_, wanted - filled_), start_ + filled_);
  return {buffer_.get(), std::min(filled_, count)};
}
