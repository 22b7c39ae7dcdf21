#pragma once
// A top-level window of the Windows window manager: it paints from its own image of the client
// area, which each Present paints into, and tells its listener of the mouse, its buttons' clicks,
// the close and density changes. Its pixels are device pixels: the program is per-monitor DPI
// aware, so Windows neither scales what it paints nor the mouse points it reports.

#include <windows.h>

#include <string>

#include "backend/Backend.h"
#include "graphics/DirtyRegion.h"
#include "graphics/PixelBuffer.h"

namespace backend::win32 {

class MessageLoop;

class ClientWindow {
 public:
  // Creates the window, hidden, laid out for dpi. listener and loop outlive it. Until the first
  // Present its client area shows the unpainted colour.
  ClientWindow(const WindowSpec& spec, WindowListener* listener, int dpi, MessageLoop& loop);
  ~ClientWindow();
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;

  HWND Handle() const { return handle_; }
  bool Visible() const;
  // Shows the window in front, with the focus on its focus child.
  void Show();
  void SetCaption(const std::string& caption);
  // Gives the client area a new size; the frame follows, its top-left stays.
  void SetClientSize(int width, int height);
  // The screen point of the client area's top-left.
  TPoint ClientOrigin() const;
  int Dpi() const;
  // Backend::Present for this window: painter paints the dirty part of the window's image,
  // which the window then paints at once.
  void Present(ClientPainter& painter, const DirtyRegion& dirty);

  // The child window that has the focus whenever the window is active.
  void SetFocusChild(HWND child);
  // A child window is about to be destroyed.
  void ForgetChild(HWND child);

 private:
  friend class WindowClass;

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Mouse(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the window shows at another density than its layout is made for; if so, takes it.
  bool TakeDpi(int dpi);

  // What the listener is told comes last in each handler, and not while the loop holds an
  // exception (MessageLoop::Fail): the listener may destroy the window.
  WindowListener* const listener_;
  MessageLoop& loop_;
  const DWORD style_;
  int layoutDpi_;
  int clientWidth_;
  int clientHeight_;
  PixelBuffer image_;  // the client area as presented so far
  HWND focusChild_ = nullptr;
  MouseInput lastMouse_;  // the last mouse event passed on
  HWND handle_ = nullptr;
};

// Whether window is one of ClientWindow's.
bool IsClientWindow(HWND window);

}  // namespace backend::win32
