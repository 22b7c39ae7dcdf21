/*
 * Reads glibc's count of allocated bytes in builds without AddressSanitizer.
 */
#include "HeapUse.h"

#if !defined(QUENMARK_HAS_ASAN)
#include <malloc.h>

std::size_t HeapBytesInUse() { return mallinfo2().uordblks; }
#endif
