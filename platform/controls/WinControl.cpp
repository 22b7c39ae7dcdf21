/*
 * Keeps a control's native button and the window system that holds it as a pair, set together and
 * cleared together, and passes moves and destruction through that pair.
 */
#include "controls/WinControl.h"

TWinControl::~TWinControl() { DestroyHandle(); }

void TWinControl::CreateHandle(backend::Backend& windowSystem, backend::WindowId window, const backend::FontSpec& font,
                               bool focused) {
  if (handle_) return;
  handle_ = CreateNativeWindow(windowSystem, window, font, focused);
  windowSystem_ = &windowSystem;
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  const backend::ButtonId handle = *handle_;
  // Cleared first, so a nested call returns at once.
  handle_.reset();
  windowSystem_->DestroyButton(handle);
  windowSystem_ = nullptr;
}

void TWinControl::BoundsChanged(const TRect&) {
  if (handle_) windowSystem_->SetButtonBounds(*handle_, BoundsRect);
}
