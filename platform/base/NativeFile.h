#pragma once
// The operating system's own handle of an open file, as the file helpers take it: a file
// descriptor on POSIX systems, a HANDLE on Windows (its value, void*, so that windows.h stays
// out of this header). The one place where the type differs between the systems.

#include <cstdint>

#if defined(_WIN32)
using NativeFile = void*;
// INVALID_HANDLE_VALUE, what CreateFileW gives when it fails.
inline NativeFile const kNoNativeFile = reinterpret_cast<NativeFile>(~std::uintptr_t{0});
#else
using NativeFile = int;
inline constexpr NativeFile kNoNativeFile = -1;
#endif
