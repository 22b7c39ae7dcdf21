#pragma once
// A push button: a BUTTON child window, themed by common controls 6 (which the program's
// manifest asks for), in a font of its own.

#include <windows.h>

#include <optional>
#include <string>

#include "backend/Backend.h"

namespace backend::win32 {

class PushButton {
 public:
  // Button id of parent, shown (with its parent). The font's height is in device pixels: the
  // form scaled it with its layout; its colour is left to the theme. The default button (the
  // one the focus starts on) is drawn as such, and Enter presses it.
  PushButton(HWND parent, ButtonId id, const TRect& bounds, const std::string& caption, const FontSpec& font,
             bool isDefault);
  ~PushButton();
  PushButton(const PushButton&) = delete;
  PushButton& operator=(const PushButton&) = delete;

  HWND Handle() const { return handle_; }
  void SetBounds(const TRect& bounds);
  void SetCaption(const std::string& caption);

 private:
  HFONT font_ = nullptr;
  HWND handle_ = nullptr;
};

// The id a push button child of a ClientWindow was made with.
ButtonId ButtonIdOf(HWND button);

}  // namespace backend::win32
