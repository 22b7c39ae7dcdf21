#pragma once
// TWinControl: a control with a native window of its own, a child of its form's window that
// the window system draws above every picture control of the form. Its form creates the
// native window with its own (or when the control joins a form that has one) and destroys it
// with its own. The window system's native child windows are push buttons; a class derived
// from this one says which it makes.

#include <optional>

#include "backend/Backend.h"
#include "controls/Control.h"

class TWinControl : public TControl {
  int GetTabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }

  int tabOrder_ = 0;
  backend::Backend* windowSystem_ = nullptr;
  std::optional<backend::ButtonId> handle_;

 public:
  explicit TWinControl(TComponent* owner) : TControl(owner) {}
  ~TWinControl() override;

  // The visible control with the lowest TabOrder on a form has the focus when it is shown.
  Property<TWinControl, int, &TWinControl::GetTabOrder, &TWinControl::SetTabOrder> TabOrder{this};

  // The native window's life, run by the parent form.
  void CreateHandle(backend::Backend& windowSystem, backend::WindowId window, const backend::FontSpec& font,
                    bool focused);
  void DestroyHandle();
  bool HandleAllocated() const { return handle_.has_value(); }
  backend::ButtonId Handle() const { return *handle_; }

 protected:
  // Makes the native window on window at the control's bounds.
  virtual backend::ButtonId CreateNativeWindow(backend::Backend& windowSystem, backend::WindowId window,
                                               const backend::FontSpec& font, bool focused) = 0;
  // The window system holding the native window, while it exists.
  backend::Backend* WindowSystem() const { return windowSystem_; }
  // The window system moves the native window; the form's client area is not repainted.
  void BoundsChanged(const TRect& old) override;
  void LeavingParent() override { DestroyHandle(); }
};
