#pragma once
// A push button: a BUTTON child window, themed by common controls 6 (which the program's
// manifest asks for), in a font of its own.

#include <string>

#include "backend/win32/NativeTypes.h"

namespace backend::win32 {

struct NativeFont {
  std::wstring name;
  int height = 0;  // device pixels; negative: the character height, positive: the cell height
};

class NativeButton {
 public:
  // A button of parent, shown (with its parent). The default button (the one the focus starts
  // on) is drawn as such, and Enter presses it.
  NativeButton(NativeHandle parent, int id, const NativeRect& bounds, const std::wstring& caption,
               const NativeFont& font, bool isDefault);
  ~NativeButton();
  NativeButton(const NativeButton&) = delete;
  NativeButton& operator=(const NativeButton&) = delete;

  NativeHandle Handle() const { return handle_; }
  void SetBounds(const NativeRect& bounds);
  void SetCaption(const std::wstring& caption);

 private:
  void* font_ = nullptr;  // HFONT
  NativeHandle handle_ = nullptr;
};

}  // namespace backend::win32
