#pragma once
// A top-level window of the Windows window manager that paints a client image kept by its
// owner and reports its mouse, button, close and density events in plain types. Its pixels
// are device pixels: the program is per-monitor DPI aware, so Windows neither scales what it
// paints nor the mouse points it reports.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/win32/NativeTypes.h"

namespace backend::win32 {

class MessageLoop;

struct NativeMouse {
  enum class Action { Press, Move, Release };
  enum class Button { None, Left, Right, Middle };
  Action action = Action::Move;
  Button button = Button::None;  // pressed or released; None for moves
  bool doubleClick = false;      // the press is the second of a double click
  // Buttons held and modifiers, after the event.
  bool leftHeld = false;
  bool rightHeld = false;
  bool middleHeld = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  int x = 0;  // client coordinates; beyond the client area while a button is held
  int y = 0;
};

// What a window tells its owner, from its window procedure. What these raise is kept by the
// message loop (MessageLoop::Fail) and raised by its Run.
class WindowEvents {
 public:
  virtual void Mouse(const NativeMouse& mouse) = 0;
  // A push button of the window was clicked (by the mouse, Space or Enter).
  virtual void ButtonClicked(NativeHandle button) = 0;
  virtual void CloseRequested() = 0;
  // The window now shows at another density, in dots per inch: moved to a monitor of another
  // scale (Windows has already placed it in the rectangle it suggests), or shown on one other
  // than the density its layout was made for.
  virtual void DpiChanged(int dpi) = 0;

 protected:
  ~WindowEvents() = default;
};

struct NativeWindowSpec {
  std::wstring caption;
  int outerLeft = 0;  // the frame's top-left corner on the screen
  int outerTop = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool fixedSize = true;
  bool minimizeBox = true;
  bool maximizeBox = false;
  int dpi = 0;                   // the density the window's layout is made for
  std::uint32_t background = 0;  // 0xRRGGBB: what the client area shows beyond the image
};

class NativeWindow {
 public:
  // Creates the window, hidden. events and loop outlive it.
  NativeWindow(const NativeWindowSpec& spec, WindowEvents& events, MessageLoop& loop);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  NativeHandle Handle() const { return handle_; }
  bool Visible() const;
  // Shows the window in front, with the focus on its focus child.
  void Show();
  void SetCaption(const std::wstring& caption);
  // Gives the client area a new size; the frame follows, its top-left stays.
  void SetClientSize(int width, int height);
  // The screen point of the client area's top-left.
  NativePoint ClientOrigin() const;
  int Dpi() const;

  // Paints from image from now on, and paints the dirty rectangles (client coordinates) of it
  // at once: a screen read right after sees them. image stays valid until the next call.
  void Present(const NativeImage& image, const std::vector<NativeRect>& dirty);

  // The child window that has the focus whenever the window is active.
  void SetFocusChild(NativeHandle child);
  // A child window is about to be destroyed.
  void ForgetChild(NativeHandle child);

 private:
  friend class WindowClass;

  // The window procedure's work for this window (message, WPARAM, LPARAM; LRESULT).
  std::intptr_t OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void Paint();
  // Passes a mouse message on; false for one that is not passed (a move that moved nothing).
  bool Mouse(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  // Whether the window shows at another density than its layout is made for; if so, takes it.
  bool TakeDpi(int dpi);

  WindowEvents& events_;
  MessageLoop& loop_;
  const std::uint32_t style_;
  const std::uint32_t background_;
  int layoutDpi_;
  NativeImage image_;
  NativeHandle focusChild_ = nullptr;
  NativeMouse lastMouse_;  // the last mouse event passed on
  NativeHandle handle_ = nullptr;
};

// Whether window is one of NativeWindow's.
bool IsClientWindow(NativeHandle window);

}  // namespace backend::win32
