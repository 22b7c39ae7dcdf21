// Global operator new and delete that count allocations. Only the counting forms are replaced:
// array and aligned forms of the library call these.
#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

std::uint64_t g_allocations = 0;  // the benchmarks run on one thread

}  // namespace

std::uint64_t AllocationCount() { return g_allocations; }

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
