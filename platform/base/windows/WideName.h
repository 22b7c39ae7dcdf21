#pragma once
// File names as Windows takes them: the UTF-8 names the class library uses, in UTF-16.

#include <optional>
#include <string>

// name in UTF-16; nothing when it is not valid UTF-8 or holds a NUL, which no file name can.
std::optional<std::wstring> WideName(const std::string& name);
