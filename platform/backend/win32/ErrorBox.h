#pragma once
// The standard error box of Windows.

#include <string>

#include "backend/win32/NativeTypes.h"

namespace backend::win32 {

// A modal message box with the error icon and an OK button, owned by owner (disabled while
// it shows) or by none; returns once it is dismissed.
void ShowErrorBox(NativeHandle owner, const std::wstring& caption, const std::wstring& text);

}  // namespace backend::win32
