/*
 * Converts in two passes of one system call, the first measuring the result and the second filling
 * it.
 */
#include "base/windows/WideName.h"

#include <windows.h>

#include <climits>

std::optional<std::wstring> WideName(const std::string& name) {
  // MultiByteToWideChar fails on a length of 0, so an empty name is answered before it.
  if (name.empty()) return std::wstring();
  if (name.size() > INT_MAX || name.find('\0') != std::string::npos) return std::nullopt;
  const int length = static_cast<int>(name.size());
  const int wideLength = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, wide.data(), wideLength) != wideLength)
    return std::nullopt;
  return wide;
}
