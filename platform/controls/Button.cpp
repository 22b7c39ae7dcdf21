/*
 * The caption is kept here and reaches the native button either at its creation or, once a handle
 * exists, on each change.
 */
#include "controls/Button.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  // Without a handle, storing is enough: CreateNativeWindow passes caption_ on.
  if (HandleAllocated()) WindowSystem()->SetButtonCaption(Handle(), caption_);
}

backend::ButtonId TButton::CreateNativeWindow(backend::Backend& windowSystem, backend::WindowId window,
                                              const backend::FontSpec& font, bool focused) {
  return windowSystem.CreateButton(window, BoundsRect, caption_, font, focused);
}
