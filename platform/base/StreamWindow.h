#pragma once
// A window onto a stream that tells no size (a pipe, a device): its bytes are read only as the
// reader asks for them, never further than the end of its request, so what a reader asks for
// bounds what is read. Only the bytes from the reader's last offset on are kept, in a buffer
// that grows as they arrive: asking for a gigabyte of a stream that gives ten bytes takes ten
// bytes of memory (and a few KiB). Bytes the reader passes over are read and dropped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "base/ByteWindow.h"

class StreamWindow final : public ByteWindow {
 public:
  // Reads the stream's next bytes into out (never empty): at least one, unless the stream has
  // ended, when it gives 0. ReadSome on an open file is one.
  using Source = std::function<std::size_t(std::span<std::uint8_t> out)>;

  // The buffer's first size; it doubles each time arriving bytes fill it, up to what the
  // request needs, or to kSkipCapacity while bytes passed over are dropped.
  static constexpr std::size_t kFirstCapacity = 4096;
  static constexpr std::size_t kSkipCapacity = 64 * 1024;

  explicit StreamWindow(Source source);

  // Fewer bytes than asked for only where the stream ends. What the source raises passes on.
  std::span<const std::uint8_t> Get(std::uint64_t offset, std::size_t count) override;

 private:
  // Reads and drops the bytes before offset.
  void SkipTo(std::uint64_t offset);
  // Makes the buffer larger, keeping what it holds: twice its size, but no more than limit,
  // and at least kFirstCapacity.
  void Grow(std::size_t limit);
  // Reads into buffer_[from, to); returns how many bytes came, 0 at the stream's end.
  std::size_t Read(std::size_t from, std::size_t to);

  Source source_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::uint64_t start_ = 0;  // the stream offset of buffer_[0]
  std::size_t filled_ = 0;   // bytes of the stream in buffer_
  bool ended_ = false;
};
