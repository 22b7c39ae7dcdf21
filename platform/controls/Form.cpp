/*
 * Keeps a form's caption, size and controls whether or not a native window exists, and makes or
 * destroys that window on demand. HandleNeeded builds it from the stored fields, so the setters
 * work before there is one, and Hide drops it while the fields and controls stay. InsertControl
 * and RemoveControl maintain the child list that painting, mouse routing and native handles rely
 * on. Changes only mark areas invalid; Update presents them, from Show or after an event.
 */
#include "controls/Form.h"

#include <algorithm>

#include "base/Exception.h"

TForm::TForm(TComponent* Owner) : TComponent(Owner), host_(FindHost(Owner)), font_(std::make_unique<TFont>()) {}

TForm::~TForm() {
  // Makes RemoveControl skip repainting as the controls leave.
  destroying_ = true;
  capture_ = nullptr;
  // Hide reaches the controls through controls_, so it runs before they are destroyed.
  Hide();
  DestroyComponents();
  // Controls owned elsewhere but placed on this form leave it.
  while (!controls_.empty()) controls_.back().control->Parent = nullptr;
}

TFormHost& TForm::FindHost(TComponent* owner) {
  // The search starts at the owner itself, and the nearest host wins.
  for (TComponent* c = owner; c; c = c->Owner) {
    if (auto* host = dynamic_cast<TFormHost*>(c)) return *host;
  }
  throw Exception("A form needs an owner that hosts forms");
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (window_) WindowSystem().SetCaption(*window_, caption_);
}

void TForm::SetClientWidth(int value) {
  // Clamped before the comparison: -5 on a form of width 0 counts as no change.
  value = std::max(value, 0);
  if (value == clientWidth_) return;
  clientWidth_ = value;
  Invalidate();
}

void TForm::SetClientHeight(int value) {
  value = std::max(value, 0);
  if (value == clientHeight_) return;
  clientHeight_ = value;
  Invalidate();
}

void TForm::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TForm::SetVisible(bool value) {
  if (value)
    Show();
  else
    Hide();
}

backend::FontSpec TForm::FontSpec() const {
  backend::FontSpec spec;
  spec.name = font_->Name;
  spec.height = font_->Height;
  spec.color = font_->Color;
  return spec;
}

void TForm::HandleNeeded() {
  if (window_) return;
  backend::WindowSpec spec;
  spec.caption = caption_;
  spec.outerLeft = left_;
  spec.outerTop = top_;
  spec.clientWidth = clientWidth_;
  spec.clientHeight = clientHeight_;
  spec.fixedSize = borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin;
  // Minimise and maximise boxes come with the system menu on the ordinary frames only.
  const bool boxes = borderIcons_.Contains(biSystemMenu) && (borderStyle_ == bsSingle || borderStyle_ == bsSizeable);
  // With all three icons set, bsSizeable gets both boxes and bsDialog neither.
  spec.minimizeBox = boxes && borderIcons_.Contains(biMinimize);
  spec.maximizeBox = boxes && borderIcons_.Contains(biMaximize);
  // window_ must be set before CreateNativeHandles, which dereferences it.
  window_ = WindowSystem().MakeWindow(spec, this);
  CreateNativeHandles();
  Invalidate();
}

void TForm::CreateNativeHandles() {
  // The visible native control first in tab order has the focus.
  TWinControl* focused = nullptr;
  for (const Child& child : controls_) {
    // The strict comparison lets the earlier control win a tie: tab orders 2, 0, 0 give the second
    // one the focus.
    if (child.windowed && child.control->Visible() && (!focused || child.windowed->TabOrder() < focused->TabOrder()))
      focused = child.windowed;
  }
  for (const Child& child : controls_) {
    if (child.windowed && child.control->Visible()) CreateNativeHandle(*child.windowed, child.windowed == focused);
  }
}

void TForm::CreateNativeHandle(TWinControl& control, bool focused) {
  control.CreateHandle(WindowSystem(), *window_, FontSpec(), focused);
}

void TForm::Show() {
  HandleNeeded();
  Invalidate();
  // Presented while still hidden, so the window appears already painted; if this raises, the form
  // stays unshown.
  Update();
  WindowSystem().ShowWindow(*window_);
  shown_ = true;
}

void TForm::Hide() {
  for (const Child& child : controls_) {
    if (child.windowed) child.windowed->DestroyHandle();
  }
  if (window_) {
    const backend::WindowId window = *window_;
    // Cleared before the window is destroyed, so an Update arriving during destruction finds no
    // window and returns.
    window_.reset();
    WindowSystem().DestroyWindow(window);
  }
  shown_ = false;
  capture_ = nullptr;
}

void TForm::Close() {
  Hide();
  host_.FormClosed(this);
}

TPoint TForm::ClientToScreen(const TPoint& point) {
  HandleNeeded();
  return WindowSystem().ClientToScreen(*window_, point);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TForm::InsertControl(Badge<TControl>, TControl* control) {
  if (Contains(control)) return;
  const Child child{control, dynamic_cast<TGraphicControl*>(control), dynamic_cast<TWinControl*>(control)};
  controls_.push_back(child);
  // A control added to an existing window does not take the focus.
  if (child.windowed && window_ && control->Visible()) CreateNativeHandle(*child.windowed, false);
  if (child.Painted()) Invalidate(control->BoundsRect);
}

void TForm::RemoveControl(Badge<TControl>, TControl* control) {
  // Called from TControl's destructor too, when the derived parts are gone: only the
  // TControl part of the control is used here.
  const auto it =
      std::find_if(controls_.begin(), controls_.end(), [control](const Child& c) { return c.control == control; });
  if (it == controls_.end()) return;
  if (!destroying_ && it->Painted()) Invalidate(control->BoundsRect);
  // Without this the next mouse event would go to a control that has left.
  if (capture_ == control) capture_ = nullptr;
  // LayOut writes through these pointers, so a departed control must not remain among them.
  if (designed_) std::erase_if(designed_->bounds, [control](const auto& entry) { return entry.first == control; });
  controls_.erase(it);
}

bool TForm::Contains(const TControl* control) const {
  return std::any_of(controls_.begin(), controls_.end(), [control](const Child& c) { return c.control == control; });
}

void TForm::ButtonClicked(backend::ButtonId button) {
  const auto it = std::find_if(controls_.begin(), controls_.end(), [button](const Child& c) {
    return c.windowed && c.windowed->HandleAllocated() && c.windowed->Handle() == button;
  });
  if (it != controls_.end()) {
    // Copied out of the list because the click handler may add or remove controls, which
    // invalidates the iterator.
    TWinControl* target = it->windowed;
    Guarded(target, [target] { target->Click(); });
  }
  // Guarded separately, so what the handler changed is presented even when it raised.
  Guarded(this, [this] { Update(); });
}

void TForm::CloseRequested() {
  Guarded(this, [this] { Close(); });
}
