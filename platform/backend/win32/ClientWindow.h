#pragma once
// A window of this backend as the class library sees it: the native window, which paints from
// the client image last presented (the caller's own, kept as it is until the next Present),
// and the listener its events go to, translated into the Backend's terms.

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

  // Puts the dirty part of the finished image on the screen now, and paints from client from
  // then on (until the next Present).
  void Present(const PixelBuffer& client, const DirtyRegion& dirty);

 private:
  void Mouse(const NativeMouse& mouse) override;
  void ButtonClicked(NativeHandle button) override;
  void CloseRequested() override;
  void DpiChanged(int dpi) override;

  Win32Backend& backend_;
  WindowListener* const listener_;
  NativeWindow native_;
};

}  // namespace backend::win32
