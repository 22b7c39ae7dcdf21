/*
 * Shows a modal error message, converting both strings to UTF-16 for the wide-character call.
 */
#include "backend/win32/ErrorBox.h"

#include "backend/win32/Utf16.h"

namespace backend::win32 {

void ShowErrorBox(HWND owner, const std::string& caption, const std::string& text) {
  MessageBoxW(owner, Utf16(text).c_str(), Utf16(caption).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace backend::win32
