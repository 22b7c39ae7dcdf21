#pragma once
// TControl: a component with a place on its parent form (Left, Top, Width, Height in the
// form's client pixels) and the mouse events the form routes to it. TGraphicControl: a control
// without a window of its own, painted by its form into its window's pixels.

#include "base/Property.h"
#include "controls/Component.h"
#include "controls/Mouse.h"
#include "graphics/PixelBuffer.h"
#include "graphics/Types.h"

class TForm;

class TControl : public TComponent {
  // Accessors come first: a property names them in its type.
  int GetLeft() const { return left_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  int GetTop() const { return top_; }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  int GetWidth() const { return width_; }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  int GetHeight() const { return height_; }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  TRect GetBoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(TRect r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  TForm* GetParent() const { return parent_; }
  void SetParent(TForm* parent);
  bool GetVisible() const { return visible_; }
  void SetVisible(bool visible);

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TForm* parent_ = nullptr;
  bool visible_ = true;

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // Assigning a bound moves or resizes the control and repaints both the area it left and the
  // area it now covers; assigning the value it already has does nothing. Values are kept
  // within +-2^29 so that edges never overflow.
  Property<TControl, int, &TControl::GetLeft, &TControl::SetLeft> Left{this};
  Property<TControl, int, &TControl::GetTop, &TControl::SetTop> Top{this};
  Property<TControl, int, &TControl::GetWidth, &TControl::SetWidth> Width{this};
  Property<TControl, int, &TControl::GetHeight, &TControl::SetHeight> Height{this};
  Property<TControl, TRect, &TControl::GetBoundsRect, &TControl::SetBoundsRect> BoundsRect{this};
  // The form the control lies on; setting it moves the control onto that form, on top.
  Property<TControl, TForm*, &TControl::GetParent, &TControl::SetParent> Parent{this};
  Property<TControl, bool, &TControl::GetVisible, &TControl::SetVisible> Visible{this};

  void SetBounds(int left, int top, int width, int height);
  // Repaints the control's area on its form.
  void Invalidate();

  // X and Y are in the control's own pixels, origin at its top-left corner.
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;

  // Raise the events above (the parent form's mouse dispatch calls these).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();

 protected:
  // Called after the bounds changed from old to the current ones.
  virtual void BoundsChanged(const TRect& old);
  // Called before a live control leaves its parent form (not when it is being destroyed).
  virtual void LeavingParent() {}
  // Has the parent form repaint area (client pixels), where a control knows that only part of
  // its bounds needs it.
  void InvalidateArea(const TRect& area);
};

class TGraphicControl : public TControl {
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  bool enabled_ = true;

 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}

  // A disabled control paints as an enabled one does but takes no mouse input: its form
  // passes the mouse over it to the enabled control beneath.
  Property<TGraphicControl, bool, &TGraphicControl::GetEnabled, &TGraphicControl::SetEnabled> Enabled{this};

  // Draws the control into target, its form's client area; clip (client pixels) lies inside
  // the control's bounds and target, and nothing outside it may change. Where it leaves pixels
  // as they are, what lies beneath shows (lower controls, the form's colour), unless
  // CoversOpaquely claimed them.
  virtual void Paint(PixelBuffer& target, const TRect& clip) = 0;
  // Whether Paint sets every pixel of area (client pixels) whatever lay there before, so that
  // the form need not paint anything beneath it there. Paint and this must agree: the form
  // composes an area from the topmost control that says yes and paints neither its colour
  // nor lower controls first, so a yes where Paint leaves a pixel as it was shows whatever
  // the window's pixels held there (an earlier frame, or anything at first). The default, no,
  // is always right; override it only to spare the painting beneath, and check the override
  // with KeepsThePaintContract (tests/unit/controls/PaintContract.h).
  virtual bool CoversOpaquely(const TRect& /*area*/) const { return false; }
};
