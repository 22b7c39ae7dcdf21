// Read buffers on POSIX systems: the C++ heap's.
#include "base/ReadBuffer.h"

void FreeReadBuffer::operator()(std::uint8_t* p) const noexcept { std::default_delete<std::uint8_t[]>()(p); }

ReadBuffer AllocateReadBuffer(std::size_t bytes) {
  return ReadBuffer(std::make_unique_for_overwrite<std::uint8_t[]>(bytes).release(), FreeReadBuffer{bytes});
}
