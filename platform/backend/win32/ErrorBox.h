#pragma once
// The standard error box of Windows.

#include <windows.h>

#include <string>

namespace backend::win32 {

// A modal message box with the error icon and an OK button, owned by owner (disabled while
// it shows) or by none; returns once it is dismissed.
void ShowErrorBox(HWND owner, const std::string& caption, const std::string& text);

}  // namespace backend::win32
