/*
 * Turns script calls into time-stamped events and later plays them against a desktop. The script
 * half only appends to queue_ and advances clock_; pointer, modifier and button state change when
 * Run delivers an event, not when it is queued. Run hands each event to Deliver, which branches by
 * kind and calls the listener of the window concerned. Presses, moves and releases work together
 * through held_ and grab_: the first button down fixes the target and the last one up frees it.
 * Listeners may queue more input, quit or destroy windows while Run is going.
 */
#include "backend/headless/ScriptedInput.h"

#include <algorithm>
#include <cstdlib>

namespace backend {

namespace {

// Gives 0 for None, which the press and release handlers take as nothing to deliver.
unsigned HeldBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return kLeftHeld;
    case MouseButton::Right:
      return kRightHeld;
    case MouseButton::Middle:
      return kMiddleHeld;
    case MouseButton::None:
      break;
  }
  return 0;
}

}  // namespace

ScriptedInput::ScriptedInput(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

// --- The script --------------------------------------------------------------------------

void ScriptedInput::Enqueue(Input input) {
  // Stamped when queued, so double-click timing depends on the script alone and not on how long
  // handlers take. The first event gets time 1.
  input.time = ++clock_;
  queue_.push_back(input);
}

void ScriptedInput::MouseMove(int x, int y) {
  Input input;
  input.kind = Input::Kind::Move;
  // The last valid pixel is size minus one: on a screen 1280 wide, x = 1280 becomes 1279.
  // std::clamp needs its low bound not above the high one, so the screen must be at least 1 by 1.
  input.at = TPoint(std::clamp(x, 0, screenWidth_ - 1), std::clamp(y, 0, screenHeight_ - 1));
  Enqueue(input);
}

void ScriptedInput::QueuePress(MouseButton button, DoubleMode mode) {
  Input input;
  input.kind = Input::Kind::Press;
  input.button = button;
  input.doubleMode = mode;
  Enqueue(input);
}

void ScriptedInput::MousePress(MouseButton button) { QueuePress(button, DoubleMode::Detect); }

void ScriptedInput::MouseRelease(MouseButton button) {
  Input input;
  input.kind = Input::Kind::Release;
  input.button = button;
  Enqueue(input);
}

void ScriptedInput::Click(int x, int y, MouseButton button) {
  MouseMove(x, y);
  MousePress(button);
  MouseRelease(button);
}

void ScriptedInput::DoubleClick(int x, int y, MouseButton button) {
  MouseMove(x, y);
  // Single keeps this press from pairing with an earlier click nearby, which would make it the
  // double one; the second press is then marked outright, without checks of time or distance.
  QueuePress(button, DoubleMode::Single);
  MouseRelease(button);
  QueuePress(button, DoubleMode::Double);
  MouseRelease(button);
}

void ScriptedInput::Drag(TPoint from, TPoint to, MouseButton button, int steps) {
  MouseMove(from.x, from.y);
  MousePress(button);
  const int n = std::max(steps, 1);
  for (int i = 1; i <= n; ++i) {
    // Multiplying before dividing spreads the rounding, and the last step lands exactly on the end
    // point: from 0 to 10 in 3 steps gives 3, 6, 10.
    MouseMove(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n);
  }
  MouseRelease(button);
}

void ScriptedInput::SetModifiers(unsigned modifiers) {
  Input input;
  input.kind = Input::Kind::Modifiers;
  // Other bits are dropped, so a script cannot fake held mouse buttons, which share the state word
  // with the modifiers.
  input.modifiers = modifiers & (kShift | kAlt | kCtrl);
  Enqueue(input);
}

void ScriptedInput::PressSpace() {
  Input input;
  input.kind = Input::Kind::Space;
  Enqueue(input);
}

void ScriptedInput::RequestClose(WindowId window) {
  Input input;
  input.kind = Input::Kind::Close;
  input.window = window;
  Enqueue(input);
}

void ScriptedInput::MoveToDensity(WindowId window, int pixelsPerInch) {
  Input input;
  input.kind = Input::Kind::Density;
  input.window = window;
  input.pixelsPerInch = pixelsPerInch;
  Enqueue(input);
}

// Queues nothing. Two Clicks in a row press at times 2 and 5, close enough to pair; with Wait(500)
// between them the second press comes at 505, 503 after the first and too late.
void ScriptedInput::Wait(int milliseconds) { clock_ += std::max(milliseconds, 0); }

// --- Delivery ----------------------------------------------------------------------------

void ScriptedInput::Run(DesktopWindows& desktop) {
  // A Quit called before Run is therefore forgotten; only one made during delivery stops the loop.
  quit_ = false;
  while (!quit_ && next_ < queue_.size()) {
    // Copied out and stepped past before delivery: a listener may queue input and reallocate the
    // vector, and an event whose listener throws is not delivered again.
    const Input input = queue_[next_++];
    // Emptied before the last event is delivered, so what its listener queues starts at index 0
    // and is picked up by this same loop.
    if (next_ == queue_.size()) {
      queue_.clear();
      next_ = 0;
    }
    Deliver(desktop, input);
  }
}

void ScriptedInput::ReleaseGrab() {
  grab_ = Hit{};
  buttonArmed_ = false;
}

void ScriptedInput::ForgetWindow(WindowId window) {
  // held_ is left alone, since the buttons are still down: until all are released, moves and
  // releases go to no window.
  if (grab_.target != Target::Nothing && grab_.window == window) ReleaseGrab();
  if (lastPress_ && lastPress_->window == window) lastPress_.reset();
}

void ScriptedInput::ForgetButton(ButtonId button) {
  if (grab_.target == Target::Button && grab_.button == button) ReleaseGrab();
}

void ScriptedInput::Deliver(DesktopWindows& desktop, const Input& input) {
  switch (input.kind) {
    case Input::Kind::Move:
      DeliverMove(desktop, input);
      break;
    case Input::Kind::Press:
      DeliverPress(desktop, input);
      break;
    case Input::Kind::Release:
      DeliverRelease(desktop, input);
      break;
    case Input::Kind::Modifiers:
      modifiers_ = input.modifiers;
      break;
    case Input::Kind::Space: {
      if (!desktop.Active()) break;
      const DesktopWindows::Window& w = desktop.WindowOf(*desktop.Active());
      if (w.focusedButton) w.listener->ButtonClicked(*w.focusedButton);
      break;
    }
    case Input::Kind::Close: {
      // Looked up at delivery because the window may have been destroyed since the request was
      // queued; the request is then dropped.
      const auto it = desktop.Windows().find(input.window);
      if (it != desktop.Windows().end() && it->second.visible) it->second.listener->CloseRequested();
      break;
    }
    case Input::Kind::Density: {
      const auto it = desktop.Windows().find(input.window);
      if (it != desktop.Windows().end()) it->second.listener->DensityChanged(input.pixelsPerInch);
      break;
    }
  }
}

void ScriptedInput::DeliverToClient(const DesktopWindows::Window& window, MouseAction action, MouseButton button,
                                    unsigned state) const {
  const TRect client = DesktopWindows::ClientRect(window);
  MouseInput event;
  event.action = action;
  event.button = button;
  event.state = state;
  // Negative, or past the client size, when a grabbed pointer has left the window.
  event.x = pointer_.x - client.Left;
  event.y = pointer_.y - client.Top;
  window.listener->MouseEvent(event);
}

void ScriptedInput::DeliverMove(DesktopWindows& desktop, const Input& input) {
  pointer_ = input.at;
  // While a button is down the grabbed target gets the moves, even with the pointer over another
  // window.
  const Hit target = held_ ? grab_ : desktop.HitTest(pointer_);
  if (target.target == Target::Client) {
    DeliverToClient(desktop.WindowOf(target.window), MouseAction::Move, MouseButton::None, HeldState());
  }
}

void ScriptedInput::DeliverPress(DesktopWindows& desktop, const Input& input) {
  const unsigned bit = HeldBit(input.button);
  // A second press of a button already down is ignored, as is a release of one that is up.
  if (bit == 0 || (held_ & bit)) return;
  if (!held_) {
    // Only the first button down picks the target: a right press during a left drag goes to the
    // window being dragged in.
    grab_ = desktop.HitTest(pointer_);
    buttonArmed_ = false;
  }
  held_ |= bit;
  const Hit target = grab_;
  if (target.target == Target::Button) {
    if (input.button == MouseButton::Left) {
      buttonArmed_ = true;
      // Focus moves on the press, so Space clicks this button later even if the release falls
      // elsewhere.
      desktop.WindowOf(target.window).focusedButton = target.button;
    }
    lastPress_.reset();
    return;
  }
  if (target.target != Target::Client) {
    lastPress_.reset();
    return;
  }
  bool isDouble = input.doubleMode == DoubleMode::Double;
  // A press that was itself a double click cannot start another: of three quick presses the second
  // is double and the third single.
  if (input.doubleMode == DoubleMode::Detect && lastPress_ && !lastPress_->wasDouble) {
    isDouble = lastPress_->button == input.button && lastPress_->window == target.window &&
               input.time - lastPress_->time <= kDoubleClickTime &&
               std::abs(pointer_.x - lastPress_->at.x) <= kDoubleClickDistance &&
               std::abs(pointer_.y - lastPress_->at.y) <= kDoubleClickDistance;
  }
  // Stored before the listener runs, so that ForgetWindow can drop it if the handler destroys the
  // window.
  lastPress_ = LastPress{input.button, target.window, pointer_, input.time, isDouble};
  DeliverToClient(desktop.WindowOf(target.window), MouseAction::Press, input.button,
                  HeldState() | (isDouble ? kDoubleClick : 0u));
}

void ScriptedInput::DeliverRelease(DesktopWindows& desktop, const Input& input) {
  const unsigned bit = HeldBit(input.button);
  if (bit == 0 || !(held_ & bit)) return;
  // Cleared before delivery, so the release event's state no longer shows this button as held.
  held_ &= ~bit;
  // Copied because the grab is cleared next, when the last button comes up, while this release
  // still belongs to it.
  const Hit target = grab_;
  if (!held_) grab_ = Hit{};
  if (target.target == Target::Button) {
    if (input.button != MouseButton::Left || !buttonArmed_) return;
    buttonArmed_ = false;
    // A native button clicks when the release falls on it too.
    if (desktop.HitTest(pointer_) == target) {
      desktop.WindowOf(target.window).listener->ButtonClicked(target.button);
    }
    return;
  }
  if (target.target == Target::Client) {
    DeliverToClient(desktop.WindowOf(target.window), MouseAction::Release, input.button, HeldState());
  }
}

}  // namespace backend
