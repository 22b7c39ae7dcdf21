#pragma once
// Memory for pixel buffers, laid out as the system maps it best: the part of a pixel buffer
// that differs between systems.

#include <cstddef>

struct PixelMemory {
  void* pointer;
  std::size_t alignment;  // what the memory is given back with
};

// Uninitialised memory for at least bytes bytes, aligned to a cache line or more. It is given
// back with ::operator delete(pointer, std::align_val_t(alignment)). Raises std::bad_alloc.
PixelMemory AllocatePixelMemory(std::size_t bytes);
