#include "backend/win32/ErrorBox.h"

#include <windows.h>

namespace backend::win32 {

void ShowErrorBox(NativeHandle owner, const std::wstring& caption, const std::wstring& text) {
  MessageBoxW(static_cast<HWND>(owner), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace backend::win32
