#pragma once
// The Qt 6 Widgets window system: real top-level windows, native push buttons, the native
// message box and the real screen read back. Everything the class library sees is in device
// pixels: on X11 Qt's units (its own scaling is off); on Wayland, where Qt still paints each
// window at its device pixel ratio, that ratio of device pixels to a unit: the output's
// integer scale, or with Qt 6.5 and later the compositor's fractional scale for the window
// (1.25, 1.5), known once the window is shown. Where the screen cannot be read back
// (Wayland, XWayland), reads give the program's own windows.

#include <exception>
#include <map>
#include <memory>

#include "backend/Backend.h"
#include "backend/qt/DisplayServer.h"

class QApplication;
class QPushButton;

namespace backend {

class ClientWindow;

class QtBackend : public Backend {
 public:
  // Creates the QApplication; the caller has checked that a display can be opened.
  QtBackend(int argc, char** argv);
  ~QtBackend() override;

  WindowId MakeWindow(const WindowSpec& spec, WindowListener* listener) override;
  void DestroyWindow(WindowId window) override;
  void ShowWindow(WindowId window) override;
  void SetCaption(WindowId window, const std::string& caption) override;
  void SetClientSize(WindowId window, int width, int height) override;
  void Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) override;
  TPoint ClientToScreen(WindowId window, TPoint client) override;
  int PixelsPerInch() const override;
  ButtonId CreateButton(WindowId window, const TRect& bounds, const std::string& caption, const FontSpec& font,
                        bool focused) override;
  void SetButtonBounds(ButtonId button, const TRect& bounds) override;
  void SetButtonCaption(ButtonId button, const std::string& caption) override;
  void DestroyButton(ButtonId button) override;
  // Runs QApplication::exec until Quit. An exception escaping a listener ends the loop and
  // is raised again here (Qt's event loop must not be unwound by an exception).
  void Run() override;
  void Quit() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  // Destroys what windows are left, flushes the C streams and ends the process without
  // destroying the QApplication: Qt 6.4's Wayland plugin uses the Wayland connection after it
  // has freed it when it is torn down, which corrupts the heap or hangs, and what Qt holds (the
  // connection, the GL driver it loads there) the system releases with the process. A leak
  // checker linked into the program looks first, as it would at exit.
  [[noreturn]] void EndProcess(int exitCode) override;
  void ReadScreen(const TRect& r, PixelBuffer& dst) override;
  int BitsPerPixel() const override;

  // A window now shows at scale device pixels per unit: the density PixelsPerInch gives from
  // then on, for the window's new layout and new forms.
  void TakeScale(double scale) { scale_ = scale; }

  // Calls a listener, keeping any exception for Run to raise.
  template <class F>
  void Deliver(F&& call) {
    if (pending_) return;
    try {
      call();
    } catch (...) {
      pending_ = std::current_exception();
      Quit();
    }
  }

 private:
  ClientWindow& Find(WindowId window) const;
  QPushButton& FindButton(ButtonId button) const;
  // The screen point, in device pixels, of the window's client top-left.
  TPoint ScreenOrigin(const ClientWindow& window) const;
  // Fills the part of dst (whose top-left is the screen point r's top-left) that our own
  // windows cover, from their own renderings: for a screen that cannot be read back.
  void ReadOwnWindows(const TRect& r, PixelBuffer& dst) const;

  int argc_;  // QApplication keeps a reference to it
  std::unique_ptr<QApplication> app_;
  const DisplayServer server_;
  // Device pixels per Qt unit that layouts are made for: the screen's at start-up, then the
  // last a window came to show at.
  double scale_;
  int nextId_ = 1;
  std::map<WindowId, std::unique_ptr<ClientWindow>> windows_;
  std::map<ButtonId, QPushButton*> buttons_;  // owned by their window widget
  std::exception_ptr pending_;
};

// Whether a display Qt would open can be reached: the Wayland display it tries first, or the
// X display it falls back to; sets `why` (naming the X display) when neither can.
bool DisplayReachable(std::string& why);

}  // namespace backend
