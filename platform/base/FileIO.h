#pragma once
// Whole reads and writes through a file descriptor. A call the kernel interrupts is made
// again and a short count is carried on, so a caller sees the whole transfer, the end of the
// file, or an error.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

// Makes call() again for as long as it fails with EINTR; returns its last result.
template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Reads from fd's position into out until it is full or the file ends; returns how many bytes
// were read. Raises EReadError "Stream read error" when reading fails.
std::size_t ReadAll(int fd, std::span<std::uint8_t> out);
// The same from offset, leaving fd's position alone.
std::size_t ReadAllAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset);
// Reads what fd has to give now into out, waiting for the first byte: at most out.size()
// bytes, 0 only at the end of the file (or for an empty out). Raises EReadError "Stream read
// error" when reading fails.
std::size_t ReadSome(int fd, std::span<std::uint8_t> out);
// Writes all of bytes at fd's position. Raises EWriteError "Stream write error" when writing
// fails or stops short.
void WriteAll(int fd, std::span<const std::uint8_t> bytes);
