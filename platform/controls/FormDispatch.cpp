// The form's mouse dispatch: raw input in client pixels goes to the control holding the
// capture or else to the topmost visible picture control under the point, in that control's
// own pixels. A left press captures the mouse for the control pressed until the left release.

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
  const TShiftState shift = ShiftFromState(input.state);
  switch (input.action) {
    case backend::MouseAction::Press:
      DispatchPress(input, shift);
      break;
    case backend::MouseAction::Move:
      DispatchMove(input, shift);
      break;
    case backend::MouseAction::Release:
      DispatchRelease(input, shift);
      break;
  }
  Guarded(this, [this] { UpdateScreen(); });
}

TControl* TForm::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (!it->graphic || !it->control->Visible()) continue;
    const TRect r = it->control->BoundsRect;
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return it->control;
  }
  return nullptr;
}

void TForm::DispatchPress(const backend::MouseInput& input, TShiftState shift) {
  const std::optional<TMouseButton> button = ButtonOf(input.button);
  if (!button) return;
  // A left press while the capture is held means its release never arrived (the window
  // system kept it, say): the stale capture ends and the press goes where it lands.
  if (*button == mbLeft) capture_ = nullptr;
  TControl* target = capture_ ? capture_ : ControlAt(input.x, input.y);
  if (!target) return;
  if (*button == mbLeft) capture_ = target;
  if (input.state & backend::kDoubleClick) shift << ssDouble;
  const int x = input.x - target->Left;
  const int y = input.y - target->Top;
  Guarded(target, [&] { target->MouseDown(*button, shift, x, y); });
}

void TForm::DispatchMove(const backend::MouseInput& input, TShiftState shift) {
  TControl* target = capture_ ? capture_ : ControlAt(input.x, input.y);
  if (!target) return;
  const int x = input.x - target->Left;
  const int y = input.y - target->Top;
  Guarded(target, [&] { target->MouseMove(shift, x, y); });
}

void TForm::DispatchRelease(const backend::MouseInput& input, TShiftState shift) {
  const std::optional<TMouseButton> button = ButtonOf(input.button);
  if (!button) return;
  TControl* target = capture_ ? capture_ : ControlAt(input.x, input.y);
  if (!target) return;
  const int x = input.x - target->Left;
  const int y = input.y - target->Top;
  // A left press and release on the same control, released over it, is a click.
  bool click = false;
  if (*button == mbLeft && capture_) {
    capture_ = nullptr;
    click = x >= 0 && y >= 0 && x < target->Width && y < target->Height;
  }
  if (click) {
    Guarded(target, [&] { target->Click(); });
    if (!Contains(target)) return;  // the handler destroyed it
  }
  Guarded(target, [&] { target->MouseUp(*button, shift, x, y); });
}
