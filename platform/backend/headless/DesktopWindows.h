#pragma once
// What stands on the headless desktop: our windows with their frames, client images and
// native buttons, other programs' windows, the stacking order and the active window; where a
// window's frame and client area lie on the screen, and what lies under a screen point.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/HandleLookup.h"

namespace backend {

class DesktopWindows {
 public:
  using ForeignId = int;

  // Window frame: a border of kBorder on every side and a title bar of kTitleBar between the
  // top border and the client area.
  static constexpr int kBorder = 4;
  static constexpr int kTitleBar = 20;

  struct Window {
    WindowSpec spec;
    WindowListener* listener = nullptr;
    bool visible = false;
    PixelBuffer image;  // the client area's image, as presented so far
    int presents = 0;
    std::optional<ButtonId> focusedButton;
  };

  struct Button {
    WindowId window = 0;
    TRect bounds;  // client coordinates
    std::string caption;
    FontSpec font;
  };

  // Another program's window: a plain rectangle of one colour.
  struct ForeignWindow {
    TRect rect;  // screen coordinates
    Pixel colour = 0;
  };

  // One place in the stacking order: one of our windows or a foreign one.
  struct Layer {
    bool foreign = false;
    int id = 0;
    friend bool operator==(const Layer&, const Layer&) = default;
  };

  // What lies under a screen point.
  enum class Target { Nothing, Client, Button };
  struct Hit {
    Target target = Target::Nothing;
    WindowId window = 0;
    ButtonId button = 0;
    friend bool operator==(const Hit&, const Hit&) = default;
  };

  // A new window, hidden.
  WindowId AddWindow(const WindowSpec& spec, WindowListener* listener);
  // Removes a window with its buttons.
  void RemoveWindow(WindowId window);
  // Shows a window above all others and makes it the active one.
  void Raise(WindowId window);
  ButtonId AddButton(Button button, bool focused);
  void RemoveButton(ButtonId button);
  // A foreign window, laid over everything there is so far.
  ForeignId AddForeignWindow(const TRect& screenRect, Pixel colour);
  void RemoveForeignWindow(ForeignId window);

  // Handles that name nothing raise Exception(backend_messages::kInvalidHandle).
  Window& WindowOf(WindowId id) { return FindHandle(windows_, id); }
  const Window& WindowOf(WindowId id) const { return FindHandle(windows_, id); }
  Button& ButtonOf(ButtonId id) { return FindHandle(buttons_, id); }
  const Button& ButtonOf(ButtonId id) const { return FindHandle(buttons_, id); }
  const ForeignWindow& ForeignWindowOf(ForeignId id) const { return FindHandle(foreign_, id); }

  // In creation order.
  const std::map<WindowId, Window>& Windows() const { return windows_; }
  const std::map<ButtonId, Button>& Buttons() const { return buttons_; }
  // The shown windows, bottom to top.
  const std::vector<Layer>& Stack() const { return stack_; }
  std::optional<WindowId> Active() const { return active_; }

  // Screen coordinates of a window's client area, and of the frame around a client area.
  static TRect ClientRect(const Window& window);
  static TRect FrameAround(const TRect& client);
  // A button's rectangle on the screen.
  TRect ButtonRect(const Button& button) const;

  // The topmost thing under a screen point: a button or client area of ours, or Nothing
  // (the desktop, a frame, or a foreign window).
  Hit HitTest(TPoint screen) const;

 private:
  int nextId_ = 1;  // windows, buttons and foreign windows share one series of handles
  std::map<WindowId, Window> windows_;
  std::map<ButtonId, Button> buttons_;
  std::map<ForeignId, ForeignWindow> foreign_;
  std::vector<Layer> stack_;
  std::optional<WindowId> active_;
};

}  // namespace backend
