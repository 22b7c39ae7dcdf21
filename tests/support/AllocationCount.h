#pragma once
// Counts the program's calls of operator new, so that a benchmark or a test can tell how often
// its work allocates. Linking AllocationCount.cpp replaces the global operator new.

#include <cstdint>

// Allocations made so far in this process.
std::uint64_t AllocationCount();
