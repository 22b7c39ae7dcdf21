// Global operator new and delete that count allocations: the plain and aligned forms (the
// library's array forms call these).
#include "AllocationCount.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::uint64_t g_allocations = 0;  // the benchmarks run on one thread

// Aligned blocks carved out of malloc's, with the start of malloc's block kept just before the
// aligned one, so that one free serves both forms: Windows' C library has no
// std::aligned_alloc. alignment is a power of two.
void* AlignedAllocate(std::size_t size, std::size_t alignment) {
  void* const block = std::malloc(size + alignment + sizeof(void*));
  if (!block) return nullptr;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  void** const aligned = reinterpret_cast<void**>((first + alignment - 1) & ~std::uintptr_t{alignment - 1});
  aligned[-1] = block;
  return aligned;
}

void AlignedFree(void* p) {
  if (p) std::free(static_cast<void**>(p)[-1]);
}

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

void* operator new(std::size_t size, std::align_val_t alignment) {
  ++g_allocations;
  if (void* p = AlignedAllocate(size, static_cast<std::size_t>(alignment))) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { AlignedFree(p); }
