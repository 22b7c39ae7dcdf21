#include "controls/Button.h"

TButton::TButton(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 75, 25); }

TButton::~TButton() { DestroyHandle(); }

void TButton::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  if (handle_) windowSystem_->SetButtonCaption(*handle_, caption_);
}

void TButton::CreateHandle(backend::Backend& windowSystem, backend::WindowId window,
                           const backend::FontSpec& font, bool focused) {
  if (handle_) return;
  handle_ = windowSystem.CreateButton(window, BoundsRect, caption_, font, focused);
  windowSystem_ = &windowSystem;
}

void TButton::DestroyHandle() {
  if (!handle_) return;
  const backend::ButtonId handle = *handle_;
  handle_.reset();
  windowSystem_->DestroyButton(handle);
  windowSystem_ = nullptr;
}

void TButton::BoundsChanged(const TRect&) {
  // The window system moves the native button; the form's client image does not change.
  if (handle_) windowSystem_->SetButtonBounds(*handle_, BoundsRect);
}
