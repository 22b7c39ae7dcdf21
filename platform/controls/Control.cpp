/*
 * Keeps a control's bounds and visibility and asks its parent form to repaint when they change.
 * Every bounds setter ends in SetBounds, which limits and stores the values, then hands the old
 * rectangle to BoundsChanged. Without a parent, repaint requests are dropped.
 */
#include "controls/Control.h"

#include <algorithm>

#include "controls/Form.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl({}, this);
}

void TControl::SetParent(TForm* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // Runs while parent_ is still the old form, so an override can reach it.
    LeavingParent();
    parent_->RemoveControl({}, this);
  }
  parent_ = parent;
  if (parent_) parent_->InsertControl({}, this);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Invalidate does not check visible_, so hiding repaints the area too.
  Invalidate();
}

namespace {

// Bounds are kept within this range so that right and bottom edges never overflow.
constexpr int kBoundsLimit = 1 << 29;
// Left and width both at the limit give a right edge of 2^30, which still fits an int.
int Limited(int v) { return std::clamp(v, -kBoundsLimit, kBoundsLimit); }

}  // namespace

void TControl::SetBounds(int left, int top, int width, int height) {
  left = Limited(left);
  top = Limited(top);
  width = Limited(width);
  height = Limited(height);
  // Compared after limiting, so repeating an out-of-range value changes nothing.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const TRect old = GetBoundsRect();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(old);
}

void TControl::BoundsChanged(const TRect& old) {
  if (!parent_ || !visible_) return;
  parent_->Invalidate({}, old);
  parent_->Invalidate({}, GetBoundsRect());
}

void TControl::Invalidate() { InvalidateArea(GetBoundsRect()); }

void TControl::InvalidateArea(const TRect& area) {
  if (parent_) parent_->Invalidate({}, area);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
