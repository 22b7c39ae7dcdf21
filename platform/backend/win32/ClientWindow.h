#pragma once
// A window of this backend as the class library sees it: the native window, which paints from
// the window's image of its client area, and the listener its events go to, translated into
// the Backend's terms.

#include "backend/Backend.h"
#include "backend/win32/NativeWindow.h"
#include "graphics/PixelBuffer.h"

namespace backend::win32 {

class MessageLoop;
class Win32Backend;

class ClientWindow final : private WindowEvents {
 public:
  // dpi: the density the window's layout is made for.
  ClientWindow(Win32Backend& backend, const WindowSpec& spec, WindowListener* listener, int dpi, MessageLoop& loop);

  NativeWindow& Native() { return native_; }
  const NativeWindow& Native() const { return native_; }
  WindowListener* Listener() const { return listener_; }

  // Gives the client area a size of width x height pixels.
  void SetClientSize(int width, int height);
  // Has painter paint the dirty part of the window's image and puts it on the screen now.
  void Present(ClientPainter& painter, const DirtyRegion& dirty);

 private:
  void Mouse(const NativeMouse& mouse) override;
  void ButtonClicked(NativeHandle button) override;
  void CloseRequested() override;
  void DpiChanged(int dpi) override;

  Win32Backend& backend_;
  WindowListener* const listener_;
  int clientWidth_;
  int clientHeight_;
  // The client area as presented so far, client-sized, which the native window paints from:
  // it outlives the native window.
  PixelBuffer image_;
  NativeWindow native_;
};

}  // namespace backend::win32
