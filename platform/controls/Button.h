#pragma once
// TButton: a push button. It is a native window of its own, above every picture control of
// its form; the window system draws it and reports its clicks, which raise OnClick.

#include <optional>
#include <string>

#include "backend/Backend.h"
#include "controls/Control.h"

class TButton : public TControl {
  std::string GetCaption() const { return caption_; }
  void SetCaption(std::string caption);
  int GetTabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }

  std::string caption_;
  int tabOrder_ = 0;
  backend::Backend* windowSystem_ = nullptr;
  std::optional<backend::ButtonId> handle_;

 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  Property<TButton, std::string, &TButton::GetCaption, &TButton::SetCaption> Caption{this};
  // The button with the lowest TabOrder on a form has the focus when the form is shown.
  Property<TButton, int, &TButton::GetTabOrder, &TButton::SetTabOrder> TabOrder{this};

  // The native button's life, run by the parent form: created with the form's window, or when
  // the button joins a form that has one.
  void CreateHandle(backend::Backend& windowSystem, backend::WindowId window,
                    const backend::FontSpec& font, bool focused);
  void DestroyHandle();
  bool HandleAllocated() const { return handle_.has_value(); }
  backend::ButtonId Handle() const { return *handle_; }

 protected:
  void BoundsChanged(const TRect& old) override;
  void LeavingParent() override { DestroyHandle(); }
};
