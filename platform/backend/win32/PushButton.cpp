#include "backend/win32/PushButton.h"

// commctrl.h takes its types from windows.h.
#include <commctrl.h>

#include <string>

#include "backend/win32/Utf16.h"
#include "base/Exception.h"

namespace backend::win32 {

namespace {

// Control ids start above the dialog commands (IDOK 1, IDCANCEL 2, ... IDCONTINUE 11), which
// IsDialogMessageW sends with the control of that id for Enter and Escape.
constexpr int kFirstControlId = 100;

// Loads common controls 6, once, so that BUTTON is its themed class; should that fail, the
// buttons still work, unthemed.
void LoadCommonControls() {
  static const BOOL loaded = [] {
    INITCOMMONCONTROLSEX init{};
    init.dwSize = sizeof init;
    init.dwICC = ICC_STANDARD_CLASSES;
    return InitCommonControlsEx(&init);
  }();
  static_cast<void>(loaded);
}

// The face name Windows is asked for: the old bitmap face "MS Sans Serif" of the class
// library's default font (a bitmap font that scales badly, or a substitute where it is gone)
// is the system's sans serif user interface font, which message boxes use too.
std::wstring FaceName(const std::wstring& name) {
  if (lstrcmpiW(name.c_str(), L"MS Sans Serif") != 0) return name;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return L"MS Shell Dlg 2";
  return metrics.lfMessageFont.lfFaceName;
}

HFONT CreateButtonFont(const FontSpec& font) {
  const std::wstring face = FaceName(Utf16(font.name));
  return CreateFontW(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

}  // namespace

PushButton::PushButton(HWND parent, ButtonId id, const TRect& bounds, const std::string& caption, const FontSpec& font,
                       bool isDefault) {
  LoadCommonControls();
  font_ = CreateButtonFont(font);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  const auto controlId = static_cast<INT_PTR>(kFirstControlId) + id;
  const HWND hwnd =
      CreateWindowExW(0, L"BUTTON", Utf16(caption).c_str(), style, bounds.Left, bounds.Top, bounds.Width(),
                      bounds.Height(), parent, reinterpret_cast<HMENU>(controlId), GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) {
    const DWORD error = GetLastError();
    if (font_) DeleteObject(font_);
    throw Exception("Cannot create a button (error " + std::to_string(error) + ")");
  }
  handle_ = hwnd;
  if (font_) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

PushButton::~PushButton() {
  DestroyWindow(handle_);
  // The button no longer draws with it.
  if (font_) DeleteObject(font_);
}

void PushButton::SetBounds(const TRect& bounds) {
  MoveWindow(handle_, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), TRUE);
}

void PushButton::SetCaption(const std::string& caption) { SetWindowTextW(handle_, Utf16(caption).c_str()); }

ButtonId ButtonIdOf(HWND button) { return GetDlgCtrlID(button) - kFirstControlId; }

}  // namespace backend::win32
