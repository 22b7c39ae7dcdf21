#pragma once
// Counts the program's calls of operator new, so that a benchmark can tell how often its
// timed work allocates. Linking AllocationCount.cpp replaces the global operator new.

#include <cstdint>

// Allocations made so far in this process.
std::uint64_t AllocationCount();
