#pragma once
// Reading a file's bytes front to back through a window: a reader asks for the bytes it
// needs next, at offsets that never go back, and gets them without the whole file being held
// in memory. One implementation shows bytes already in memory, another a file on disk, a
// third a stream that tells no size (a pipe, a device).

#include <algorithm>
#include <cstdint>
#include <span>

class ByteWindow {
 public:
  // The size of a stream, whose end shows only when reading reaches it.
  static constexpr std::uint64_t kUnknownSize = UINT64_MAX;

  explicit ByteWindow(std::uint64_t size) : size_(size) {}
  virtual ~ByteWindow() = default;
  ByteWindow(const ByteWindow&) = delete;
  ByteWindow& operator=(const ByteWindow&) = delete;

  // The file's length when it was opened, or kUnknownSize.
  std::uint64_t Size() const { return size_; }
  bool SizeKnown() const { return size_ != kUnknownSize; }

  // Bytes [offset, offset + count), cut at the file's end; fewer than asked for past the end
  // only if the file has become shorter since it was opened (or, for a stream, where it ends).
  // They stay valid until the next call. offset is never less than the previous call's.
  virtual std::span<const std::uint8_t> Get(std::uint64_t offset, std::size_t count) = 0;

 protected:
  // count cut so that the bytes end where the file does (0 from the end on).
  std::size_t Clip(std::uint64_t offset, std::size_t count) const {
    return offset >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  }

 private:
  std::uint64_t size_;
};

// Bytes already in memory, shown as they are.
class MemoryWindow final : public ByteWindow {
 public:
  explicit MemoryWindow(std::span<const std::uint8_t> bytes) : ByteWindow(bytes.size()), bytes_(bytes) {}
  std::span<const std::uint8_t> Get(std::uint64_t offset, std::size_t count) override {
    const std::size_t n = Clip(offset, count);
    return n == 0 ? std::span<const std::uint8_t>() : bytes_.subspan(static_cast<std::size_t>(offset), n);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};
