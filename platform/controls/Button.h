#pragma once
// TButton: a push button. The window system draws it and reports its clicks, which raise
// OnClick.

#include <string>

#include "backend/Backend.h"
#include "controls/WinControl.h"

class TButton : public TWinControl {
  std::string GetCaption() const { return caption_; }
  void SetCaption(std::string caption);

  std::string caption_;

 public:
  explicit TButton(TComponent* owner);

  Property<TButton, std::string, &TButton::GetCaption, &TButton::SetCaption> Caption{this};

 protected:
  backend::ButtonId CreateNativeWindow(backend::Backend& windowSystem, backend::WindowId window,
                                       const backend::FontSpec& font, bool focused) override;
};
