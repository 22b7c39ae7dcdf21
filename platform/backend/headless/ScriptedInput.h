#pragma once
// The headless desktop's input: scripted mouse, key and close events wait in a queue and are
// delivered in order to the desktop's windows, routed the way an X server routes them (a
// press grabs the pointer for what lies under it until the last button is released; no
// window manager, so clicks do not restack windows). Each event takes one logical
// millisecond.

#include <cstddef>
#include <optional>
#include <vector>

#include "backend/Backend.h"
#include "backend/headless/DesktopWindows.h"

namespace backend {

class ScriptedInput {
 public:
  // Two presses of the same button on the same window count as a double click when the
  // second comes within this many logical milliseconds and pixels of the first.
  static constexpr int kDoubleClickTime = 500;
  static constexpr int kDoubleClickDistance = 4;

  // The pointer is kept on a screen of this size.
  ScriptedInput(int screenWidth, int screenHeight);

  // Moves the pointer (kept on the screen, as a real pointer is).
  void MouseMove(int x, int y);
  void MousePress(MouseButton button);
  void MouseRelease(MouseButton button);
  // Move, press, release.
  void Click(int x, int y, MouseButton button);
  // Move, press, release, press (a double click's second press), release.
  void DoubleClick(int x, int y, MouseButton button);
  // Press at from, `steps` moves in a straight line to `to`, release there.
  void Drag(TPoint from, TPoint to, MouseButton button, int steps);
  // Modifier keys (kShift, kAlt, kCtrl) held from the next event on.
  void SetModifiers(unsigned modifiers);
  // The Space key: clicks the focused button of the active window.
  void PressSpace();
  // The close request a window manager sends (the frame's close box).
  void RequestClose(WindowId window);
  // The window moves to an output of another density: its listener hears DensityChanged.
  void MoveToDensity(WindowId window, int pixelsPerInch);
  // Lets logical time pass, so that the next press is not part of a double click.
  void Wait(int milliseconds);

  std::size_t Pending() const { return queue_.size() - next_; }
  TPoint Pointer() const { return pointer_; }

  // Delivers the waiting input to desktop's windows in order until Quit or until none is
  // left. An exception escaping a listener leaves Run; the rest stays for the next Run.
  void Run(DesktopWindows& desktop);
  void Quit() { quit_ = true; }

  // Lets go of what refers to a window, or a button, that is about to be destroyed: a grab
  // on it, and a press a later one could pair with into a double click.
  void ForgetWindow(WindowId window);
  void ForgetButton(ButtonId button);

 private:
  using Hit = DesktopWindows::Hit;
  using Target = DesktopWindows::Target;
  enum class DoubleMode { Detect, Single, Double };

  struct Input {
    enum class Kind { Move, Press, Release, Space, Close, Modifiers, Density } kind = Kind::Move;
    TPoint at;
    MouseButton button = MouseButton::None;
    DoubleMode doubleMode = DoubleMode::Detect;
    WindowId window = 0;
    unsigned modifiers = 0;
    int pixelsPerInch = 0;
    long time = 0;
  };

  struct LastPress {
    MouseButton button = MouseButton::None;
    WindowId window = 0;
    TPoint at;
    long time = 0;
    bool wasDouble = false;
  };

  void Enqueue(Input input);
  void QueuePress(MouseButton button, DoubleMode mode);
  void Deliver(DesktopWindows& desktop, const Input& input);
  void DeliverMove(DesktopWindows& desktop, const Input& input);
  void DeliverPress(DesktopWindows& desktop, const Input& input);
  void DeliverRelease(DesktopWindows& desktop, const Input& input);
  void DeliverToClient(const DesktopWindows::Window& window, MouseAction action, MouseButton button,
                       unsigned state) const;
  void ReleaseGrab();
  // Buttons held and modifiers, as MouseState bits.
  unsigned HeldState() const { return held_ | modifiers_; }

  int screenWidth_;
  int screenHeight_;
  // Waiting input is queue_[next_] onwards; the vector keeps its capacity when emptied, so
  // scripted input costs no allocation once the queue has grown to its working size.
  std::vector<Input> queue_;
  std::size_t next_ = 0;
  long clock_ = 0;
  bool quit_ = false;
  TPoint pointer_;
  unsigned modifiers_ = 0;
  unsigned held_ = 0;         // MouseState bits of the buttons down
  Hit grab_;                  // where events go while a button is down
  bool buttonArmed_ = false;  // a left press on a native button waits for its release
  std::optional<LastPress> lastPress_;
};

}  // namespace backend
