#include "HeapUse.h"

#include <malloc.h>

// The C library's heap, block by block: Windows keeps no running total of it.
std::size_t HeapBytesInUse() {
  std::size_t used = 0;
  _HEAPINFO block{};
  while (_heapwalk(&block) == _HEAPOK) {
    if (block._useflag == _USEDENTRY) used += block._size;
  }
  return used;
}
