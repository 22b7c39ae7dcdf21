#pragma once
// The Windows window system: top-level windows of the window manager painted with GDI, BUTTON
// push buttons, the standard error box and the screen read back through the desktop window's
// device context. The program is per-monitor DPI aware (its manifest says so), so everything
// the class library sees is in device pixels, and a window moved to a monitor of another
// density is laid out again by its form.

#include <map>
#include <memory>

#include "backend/Backend.h"
#include "backend/win32/ClientWindow.h"
#include "backend/win32/MessageLoop.h"
#include "backend/win32/PushButton.h"

namespace backend::win32 {

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  WindowId MakeWindow(const WindowSpec& spec, WindowListener* listener) override;
  void DestroyWindow(WindowId window) override;
  void ShowWindow(WindowId window) override;
  void SetCaption(WindowId window, const std::string& caption) override;
  void SetClientSize(WindowId window, int width, int height) override;
  void Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) override;
  TPoint ClientToScreen(WindowId window, TPoint client) override;
  // The density of the first window (its monitor's), the system's before there is one.
  int PixelsPerInch() const override;
  ButtonId CreateButton(WindowId window, const TRect& bounds, const std::string& caption, const FontSpec& font,
                        bool focused) override;
  void SetButtonBounds(ButtonId button, const TRect& bounds) override;
  void SetButtonCaption(ButtonId button, const std::string& caption) override;
  void DestroyButton(ButtonId button) override;
  // Runs the message loop until Quit. An exception escaping a listener ends the loop and is
  // raised again here.
  void Run() override;
  void Quit() override;
  // Owned by the first visible window, if there is one.
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  void ReadScreen(const TRect& r, PixelBuffer& dst) override;
  int BitsPerPixel() const override;

 private:
  struct Button {
    WindowId window;
    std::unique_ptr<PushButton> control;
  };

  ClientWindow& Find(WindowId window) const;
  Button& FindButton(ButtonId button);
  void EraseButton(std::map<ButtonId, Button>::iterator button);

  // Declared in this order so that buttons go before their windows, and both before the loop
  // their window procedures report to.
  MessageLoop loop_;
  int nextId_ = 1;
  std::map<WindowId, std::unique_ptr<ClientWindow>> windows_;
  std::map<ButtonId, Button> buttons_;
};

}  // namespace backend::win32
