#include "backend/win32/Utf16.h"

#include <windows.h>

#include <climits>

#include "base/Exception.h"

namespace backend::win32 {

std::wstring Utf16(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > INT_MAX) throw Exception("Text too long");
  const int bytes = static_cast<int>(utf8.size());
  // Without MB_ERR_INVALID_CHARS, invalid bytes come out as U+FFFD instead of failing.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, text.data(), length);
  return text;
}

}  // namespace backend::win32
