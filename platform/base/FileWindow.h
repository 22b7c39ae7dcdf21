#pragma once
// A window onto a regular file on disk: a buffer of 64 KiB (no larger than the file) refilled
// with positioned reads (ReadAllAt) as the reader moves on, grown only when one request is
// larger. A file that becomes shorter while it is read shows fewer bytes, never a fault (it is
// not mapped into memory).
// The buffer is small on purpose: a larger one reads no faster and costs its size in memory
// while a picture is loaded.

#include <cstddef>
#include <memory>

#include "base/ByteWindow.h"
#include "base/NativeFile.h"
#include "base/ReadBuffer.h"

class FileWindow final : public ByteWindow {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 16;

  // file is an open regular file of size bytes; it is not closed here.
  FileWindow(NativeFile file, std::uint64_t size, std::size_t capacity = kDefaultCapacity);

  // Raises EReadError "Stream read error" when reading fails.
  std::span<const std::uint8_t> Get(std::uint64_t offset, std::size_t count) override;

 private:
  NativeFile file_;
  std::size_t capacity_;
  ReadBuffer buffer_;
  std::size_t bufferSize_ = 0;
  std::uint64_t start_ = 0;  // the file offset of buffer_[0]
  std::size_t filled_ = 0;   // bytes of the file in buffer_
};
