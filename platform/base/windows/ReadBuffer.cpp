// Read buffers on Windows: whole pages from the system, given back to it when the buffer ends.
#include "base/ReadBuffer.h"

#include <windows.h>

#include <new>

void FreeReadBuffer::operator()(std::uint8_t* p) const noexcept {
  if (p) VirtualFree(p, 0, MEM_RELEASE);
}

ReadBuffer AllocateReadBuffer(std::size_t bytes) {
  if (bytes == 0) return ReadBuffer(nullptr, FreeReadBuffer{0});
  void* const p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!p) throw std::bad_alloc();
  return ReadBuffer(static_cast<std::uint8_t*>(p), FreeReadBuffer{bytes});
}
