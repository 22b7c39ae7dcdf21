#pragma once
// Memory for the buffer a file is read through: uninitialised, and given back whole when the
// buffer ends. The part of reading files that differs between systems. Windows' heap keeps a
// freed block for reuse, resident, so that a read buffer would leave a hole behind each
// picture loaded: there the buffer comes from the system's own pages. Elsewhere it comes from
// the C++ heap, where the sanitizers watch it.

#include <cstddef>
#include <cstdint>
#include <memory>

struct FreeReadBuffer {
  std::size_t bytes = 0;
  void operator()(std::uint8_t* p) const noexcept;
};
using ReadBuffer = std::unique_ptr<std::uint8_t[], FreeReadBuffer>;

// Raises std::bad_alloc when the memory cannot be had.
ReadBuffer AllocateReadBuffer(std::size_t bytes);
