// The form's mouse dispatch: raw input in client pixels goes to the control holding the
// capture or else to the topmost visible, enabled picture control under the point, in that
// control's own pixels. A left press captures the mouse for the control pressed until the left release.

#include <optional>

#include "controls/Form.h"

namespace {

TShiftState ShiftFromState(unsigned state) {
  TShiftState shift;
  if (state & backend::kShift) shift << ssShift;
  if (state & backend::kAlt) shift << ssAlt;
  if (state & backend::kCtrl) shift << ssCtrl;
  if (state & backend::kLeftHeld) shift << ssLeft;
  if (state & backend::kRightHeld) shift << ssRight;
  if (state & backend::kMiddleHeld) shift << ssMiddle;
  return shift;
}

std::optional<TMouseButton> ButtonOf(backend::MouseButton button) {
  switch (button) {
    case backend::MouseButton::Left:
      return mbLeft;
    case backend::MouseButton::Right:
      return mbRight;
    case backend::MouseButton::Middle:
      return mbMiddle;
    case backend::MouseButton::None:
      break;
  }
  return std::nullopt;
}

}  // namespace

void TForm::MouseEvent(const backend::MouseInput& input) {
  // A left press while the capture is held means its release never arrived (the window
  // system kept it, say): the stale capture ends before the press is routed, so that the
  // press goes where it lands.
  if (input.action == backend::MouseAction::Press && input.button == backend::MouseButton::Left) capture_ = nullptr;
  const MouseTarget target = MouseTargetAt(TPoint(input.x, input.y));
  if (target.control) {
    const TShiftState shift = ShiftFromState(input.state);
    switch (input.action) {
      case backend::MouseAction::Press:
        DispatchPress(target, input, shift);
        break;
      case backend::MouseAction::Move:
        DispatchMove(target, shift);
        break;
      case backend::MouseAction::Release:
        DispatchRelease(target, input, shift);
        break;
    }
  }
  Guarded(this, [this] { Update(); });
}

bool TForm::Child::TakesMouse() const { return Painted() && graphic->Enabled(); }

TControl* TForm::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (it->TakesMouse() && PtInRect(it->control->BoundsRect, TPoint(x, y))) return it->control;
  return nullptr;
}

TForm::MouseTarget TForm::MouseTargetAt(const TPoint& client) const {
  TControl* control = capture_ ? capture_ : ControlAt(client.x, client.y);
  if (!control) return {};
  // The control's position is read now, not kept: a drag handler may have moved it since the
  // last event.
  return {control, TPoint(client.x - control->Left, client.y - control->Top)};
}

void TForm::DispatchPress(const MouseTarget& target, const backend::MouseInput& input, TShiftState shift) {
  const std::optional<TMouseButton> button = ButtonOf(input.button);
  if (!button) return;
  if (*button == mbLeft) capture_ = target.control;
  if (input.state & backend::kDoubleClick) shift << ssDouble;
  TControl* control = target.control;
  Guarded(control, [&] { control->MouseDown(*button, shift, target.point.x, target.point.y); });
}

void TForm::DispatchMove(const MouseTarget& target, TShiftState shift) {
  TControl* control = target.control;
  Guarded(control, [&] { control->MouseMove(shift, target.point.x, target.point.y); });
}

void TForm::DispatchRelease(const MouseTarget& target, const backend::MouseInput& input, TShiftState shift) {
  const std::optional<TMouseButton> button = ButtonOf(input.button);
  if (!button) return;
  TControl* control = target.control;
  const TPoint p = target.point;
  // A left press and release on the same control, released over it, is a click.
  bool click = false;
  if (*button == mbLeft && capture_) {
    capture_ = nullptr;
    click = PtInRect(Bounds(0, 0, control->Width, control->Height), p);
  }
  if (click) {
    Guarded(control, [&] { control->Click(); });
    if (!Contains(control)) return;  // the handler destroyed it
  }
  Guarded(control, [&] { control->MouseUp(*button, shift, p.x, p.y); });
}
