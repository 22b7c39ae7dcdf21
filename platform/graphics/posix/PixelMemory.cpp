// Pixel memory on POSIX systems: large blocks on huge-page boundaries, with the kernel asked
// to back them with huge pages.
#include "graphics/PixelMemory.h"

#include <sys/mman.h>

#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kCacheLine = 64;

}  // namespace

PixelMemory AllocatePixelMemory(std::size_t bytes) {
  std::size_t alignment = kCacheLine;
  if (bytes >= kHugePage / 2) {
    // Large pictures lie on huge-page boundaries and ask for huge pages: the kernel then
    // maps fresh pixels 2 MiB at a time instead of 4 KiB, which makes first touching them
    // (loading, composing a window's client area, the merge's capture) several times
    // cheaper. From 1 MiB on, a huge page costs at most twice the memory and saves hundreds
    // of page faults: the designed client area (690 x 601, 1.6 MiB) is one fault, not 405.
    alignment = kHugePage;
    bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  }
  void* const p = ::operator new(bytes, std::align_val_t(alignment));
  if (alignment == kHugePage) ::madvise(p, bytes, MADV_HUGEPAGE);  // a hint: failure is harmless
  return {p, alignment};
}
