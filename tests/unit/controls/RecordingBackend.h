#pragma once
// A window system for controls tests: it records what the form asks of it (windows, buttons,
// presented images) and lets a test deliver mouse input, clicks and close requests.

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/ClientImage.h"
#include "controls/Component.h"
#include "controls/FormHost.h"
#include "graphics/PixelBuffer.h"

class RecordingBackend : public backend::Backend {
 public:
  // The frame the recorded windows pretend to have around their client area.
  static constexpr int kFrameLeft = 3;
  static constexpr int kFrameTop = 22;

  struct Window {
    backend::WindowSpec spec;
    backend::WindowListener* listener = nullptr;
    bool shown = false;
    bool destroyed = false;
    std::string caption;
    PixelBuffer image;                          // the client area as presented so far
    backend::ClientPainter* painter = nullptr;  // the last Present's
  };
  struct Button {
    backend::WindowId window = 0;
    TRect bounds;
    std::string caption;
    backend::FontSpec font;
    bool focused = false;
    bool destroyed = false;
  };
  struct Presentation {
    backend::WindowId window = 0;
    TRect dirty;
    PixelBuffer image;
  };

  std::vector<Window> windows;
  std::vector<Button> buttons;
  std::vector<Presentation> presentations;
  int pixelsPerInch = backend::kDefaultPixelsPerInch;  // what the screen reports

  backend::WindowId MakeWindow(const backend::WindowSpec& spec, backend::WindowListener* listener) override {
    windows.push_back({spec, listener, false, false, spec.caption, backend::UnpaintedClientImage(spec)});
    return static_cast<backend::WindowId>(windows.size() - 1);
  }
  void DestroyWindow(backend::WindowId window) override { Live(window).destroyed = true; }
  void ShowWindow(backend::WindowId window) override { Live(window).shown = true; }
  void SetCaption(backend::WindowId window, const std::string& caption) override { Live(window).caption = caption; }
  void SetClientSize(backend::WindowId window, int width, int height) override {
    Live(window).spec.clientWidth = width;
    Live(window).spec.clientHeight = height;
  }
  void Present(backend::WindowId window, backend::ClientPainter& painter, const DirtyRegion& dirty) override {
    Window& w = Live(window);
    w.painter = &painter;
    backend::PaintPresented(w.image, w.spec.clientWidth, w.spec.clientHeight, painter, dirty);
    presentations.push_back({window, dirty.Bounds(), w.image});
  }
  TPoint ClientToScreen(backend::WindowId window, TPoint p) override {
    const Window& w = Live(window);
    return TPoint(w.spec.outerLeft + kFrameLeft + p.x, w.spec.outerTop + kFrameTop + p.y);
  }
  int PixelsPerInch() const override { return pixelsPerInch; }
  backend::ButtonId CreateButton(backend::WindowId window, const TRect& bounds, const std::string& caption,
                                 const backend::FontSpec& font, bool focused) override {
    Live(window);
    buttons.push_back({window, bounds, caption, font, focused, false});
    return static_cast<backend::ButtonId>(buttons.size() - 1);
  }
  void SetButtonBounds(backend::ButtonId button, const TRect& bounds) override { LiveButton(button).bounds = bounds; }
  void SetButtonCaption(backend::ButtonId button, const std::string& caption) override {
    LiveButton(button).caption = caption;
  }
  void DestroyButton(backend::ButtonId button) override { LiveButton(button).destroyed = true; }
  void Run() override {}
  void Quit() override {}
  void ShowErrorBox(const std::string&, const std::string&) override {}
  void ReadScreen(const TRect& r, PixelBuffer& dst) override {
    FillPixels(dst, TRect(0, 0, r.Width(), r.Height()), 0xFF000000u);
  }
  int BitsPerPixel() const override { return 32; }

  // Input to the newest window, as the window system would deliver it.
  void Mouse(backend::MouseAction action, backend::MouseButton button, unsigned state, int x, int y) {
    Live(Newest()).listener->MouseEvent({action, button, state, x, y});
  }
  void Click(backend::ButtonId button) { Live(LiveButton(button).window).listener->ButtonClicked(button); }
  void RequestClose() { Live(Newest()).listener->CloseRequested(); }
  // A repaint of area of the newest window's client area that the window system asks for on
  // its own (uncovered, restored), through the last Present's painter.
  void Repaint(const TRect& area) {
    Window& w = Live(Newest());
    if (!w.painter) throw std::logic_error("nothing presented");
    w.painter->PaintClient(w.image, area);
  }

  backend::WindowId Newest() const { return static_cast<backend::WindowId>(windows.size() - 1); }
  const Presentation& LastPresentation() const {
    if (presentations.empty()) throw std::logic_error("nothing presented");
    return presentations.back();
  }

 private:
  Window& Live(backend::WindowId window) {
    if (window < 0 || static_cast<std::size_t>(window) >= windows.size() ||
        windows[static_cast<std::size_t>(window)].destroyed)
      throw std::logic_error("no such window");
    return windows[static_cast<std::size_t>(window)];
  }
  Button& LiveButton(backend::ButtonId button) {
    if (button < 0 || static_cast<std::size_t>(button) >= buttons.size() ||
        buttons[static_cast<std::size_t>(button)].destroyed)
      throw std::logic_error("no such button");
    return buttons[static_cast<std::size_t>(button)];
  }
};

// The owner of the forms under test: it records reported exceptions and closed forms.
class TestHost : public TComponent, public TFormHost {
 public:
  TestHost() : TComponent(nullptr) {}
  ~TestHost() override { DestroyComponents(); }  // forms use the backend while going

  RecordingBackend backend;
  std::vector<std::string> reported;  // messages of the exceptions reported
  std::vector<TObject*> senders;
  std::vector<TForm*> closed;

  backend::Backend& WindowSystem() override { return backend; }
  void HandleException(TObject* sender) override {
    try {
      throw;
    } catch (const std::exception& e) {
      reported.push_back(e.what());
    } catch (...) {
      reported.push_back("(not an exception object)");
    }
    senders.push_back(sender);
  }
  void FormClosed(TForm* form) override { closed.push_back(form); }
};
