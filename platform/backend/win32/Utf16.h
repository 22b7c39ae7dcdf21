#pragma once
// Text for Windows' wide-character calls: the class library's strings are UTF-8.

#include <string>
#include <string_view>

namespace backend::win32 {

// UTF-16 of a UTF-8 string; a byte that begins no valid sequence becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);

}  // namespace backend::win32
