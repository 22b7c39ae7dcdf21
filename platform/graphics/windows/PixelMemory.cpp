// Pixel memory on Windows: cache-line aligned whatever its size. Windows has no hint like
// Linux's MADV_HUGEPAGE: its large pages (VirtualAlloc with MEM_LARGE_PAGES) need a privilege
// users are not given (SeLockMemoryPrivilege) and are locked in memory at once, so pixel
// buffers take ordinary pages, and aligning a large one to 2 MiB would only waste memory.
// libstdc++'s aligned operator new is _aligned_malloc on Windows (the C runtime has no
// aligned_alloc), and its aligned operator delete is _aligned_free.
#include "graphics/PixelMemory.h"

#include <new>

namespace {

constexpr std::size_t kCacheLine = 64;

}  // namespace

PixelMemory AllocatePixelMemory(std::size_t bytes) {
  return {::operator new(bytes, std::align_val_t(kCacheLine)), kCacheLine};
}
