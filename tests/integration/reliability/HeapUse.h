#pragma once
// How many bytes the program holds on the heap right now, and a leak check, under
// AddressSanitizer and without it.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QUENMARK_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENMARK_HAS_ASAN 1
#endif
#endif

#if defined(QUENMARK_HAS_ASAN)
#include <sanitizer/lsan_interface.h>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
inline std::size_t HeapBytesInUse() { return __sanitizer_get_current_allocated_bytes(); }
// True when the leak checker finds memory nothing points to any more.
inline bool LeaksFound() { return __lsan_do_recoverable_leak_check() != 0; }
#else
// What the C library's allocator has handed out and not yet taken back (posix/, windows/).
std::size_t HeapBytesInUse();
inline bool LeaksFound() { return false; }  // no checker in this build
#endif
