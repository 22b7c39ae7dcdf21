/*
 * Serves forward-moving requests from a source that can't seek, through one buffer whose first
 * byte is stream offset start_. Get first brings start_ up to the requested offset, by shifting
 * kept bytes down or through SkipTo, then reads until the request is met or the source gives 0.
 * After that the source isn't called again.
 */
#include "base/StreamWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>

StreamWindow::StreamWindow(Source source) : ByteWindow(kUnknownSize), source_(std::move(source)) {}

std::span<const std::uint8_t> StreamWindow::Get(std::uint64_t offset, std::size_t count) {
  if (offset >= start_ + filled_) {
    SkipTo(offset);
  } else if (offset > start_) {  // keep the bytes from offset on
    const auto dropped = static_cast<std::size_t>(offset - start_);
    std::memmove(buffer_.get(), buffer_.get() + dropped, filled_ - dropped);
    filled_ -= dropped;
    start_ = offset;
  }
  while (filled_ < count && !ended_) {
    if (filled_ == capacity_) Grow(count);
    // Stops at count even when the buffer has room, so nothing beyond the request is taken from
    // the stream.
    const std::size_t n = Read(filled_, std::min(count, capacity_));
    filled_ += n;
  }
  return {buffer_.get(), std::min(filled_, count)};
}

void StreamWindow::SkipTo(std::uint64_t offset) {
  start_ += filled_;
  filled_ = 0;
  while (start_ < offset && !ended_) {
    if (capacity_ == 0) Grow(kFirstCapacity);
    const std::size_t n = Read(0, static_cast<std::size_t>(std::min<std::uint64_t>(offset - start_, capacity_)));
    start_ += n;
    // Long skips in fewer reads, with a buffer no larger than kSkipCapacity for bytes dropped.
    if (n == capacity_ && capacity_ < kSkipCapacity) Grow(kSkipCapacity);
  }
  start_ = offset;  // past the end when the stream ended first: nothing more is shown
}

void StreamWindow::Grow(std::size_t limit) {
  // For a request of 10000 bytes the sizes run 4096, 8192, 10000.
  const std::size_t size = std::max(std::min(capacity_ * 2, limit), kFirstCapacity);
  auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (filled_ > 0) std::memcpy(bigger.get(), buffer_.get(), filled_);
  // Frees the old buffer, so spans from earlier Get calls end here.
  buffer_ = std::move(bigger);
  capacity_ = size;
}

std::size_t StreamWindow::Read(std::size_t from, std::size_t to) {
  const std::size_t n = source_(std::span(buffer_.get() + from, to - from));
  if (n == 0) ended_ = true;
  return n;
}
