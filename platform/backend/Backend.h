#pragma once
// The whole interface between the class library and a window system. Three implementations:
// qt (Linux), win32 (Windows) and headless (a scriptable virtual desktop for tests). Exactly
// one is linked into a program; CreateBackend() makes it.

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/DirtyRegion.h"
#include "graphics/PixelBuffer.h"
#include "graphics/ScreenDevice.h"
#include "graphics/Types.h"

namespace backend {

using WindowId = int;
using ButtonId = int;

// The screen density layouts are designed for, and the one a desktop that sets none has.
constexpr int kDefaultPixelsPerInch = 96;

enum class MouseAction { Press, Move, Release };
enum class MouseButton { None, Left, Right, Middle };

// Buttons held and modifiers, as bits.
enum MouseState : unsigned {
  kShift = 1u << 0,
  kAlt = 1u << 1,
  kCtrl = 1u << 2,
  kLeftHeld = 1u << 3,
  kRightHeld = 1u << 4,
  kMiddleHeld = 1u << 5,
  kDoubleClick = 1u << 6,  // this press is the second of a double click
};

struct MouseInput {
  MouseAction action = MouseAction::Move;
  MouseButton button = MouseButton::None;  // the button pressed or released; None for moves
  unsigned state = 0;                      // MouseState bits, after the event
  int x = 0;                               // client coordinates of the window
  int y = 0;
};

struct FontSpec {
  std::string name = "MS Sans Serif";
  int height = -11;  // negative: character height in pixels
  TColor color = clWindowText;
};

struct WindowSpec {
  std::string caption;
  int outerLeft = 0;  // the frame's top-left corner on the screen
  int outerTop = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool fixedSize = true;
  bool minimizeBox = true;
  bool maximizeBox = false;
};

// What a window's client area shows, painted on demand: a window has it paint what it
// presents, and again whatever the window system asks to be painted again (uncovered,
// restored), into the window's own image or straight into the window system's.
class ClientPainter {
 public:
  virtual ~ClientPainter() = default;
  // Paints area (client coordinates) of the client area into target, whose pixels are client
  // pixels from its top-left. Pixels of target outside area, or outside the client area, are
  // left as they are.
  virtual void PaintClient(PixelBuffer& target, const TRect& area) = 0;
};

// What a window tells its owner. Calls arrive on the event-loop thread, one at a time.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void MouseEvent(const MouseInput& input) = 0;
  virtual void ButtonClicked(ButtonId button) = 0;
  virtual void CloseRequested() = 0;
  // The window now shows at another density (moved to an output of another scale, or given
  // its own scale by the compositor once shown): pixelsPerInch, as PixelsPerInch counts it.
  virtual void DensityChanged(int pixelsPerInch) = 0;
};

class Backend : public ScreenDevice {
 public:
  // Windows: created hidden; shown (and given the focus) by ShowWindow.
  virtual WindowId MakeWindow(const WindowSpec& spec, WindowListener* listener) = 0;
  virtual void DestroyWindow(WindowId window) = 0;
  virtual void ShowWindow(WindowId window) = 0;
  virtual void SetCaption(WindowId window, const std::string& caption) = 0;
  // Gives the window's client area a new size (the frame follows; the top-left stays).
  virtual void SetClientSize(WindowId window, int width, int height) = 0;
  // Shows what changed in the client area since the last Present, dirty (client
  // coordinates), in one step: painter paints it, and the screen shows it once Present
  // returns. The caller keeps painter alive until its next Present to the window (or the
  // window's end): the window repaints through it.
  virtual void Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) = 0;
  virtual TPoint ClientToScreen(WindowId window, TPoint client) = 0;
  // The screen's logical density in dots per inch, as the desktop sets it for its programs
  // (kDefaultPixelsPerInch where it sets none), or the last one a window reported through
  // DensityChanged. Screen pixels stay device pixels whatever it is: forms scale their layout
  // by it.
  virtual int PixelsPerInch() const = 0;

  // A native push button, a child window above everything the client area shows.
  virtual ButtonId CreateButton(WindowId window, const TRect& bounds, const std::string& caption, const FontSpec& font,
                                bool focused) = 0;
  virtual void SetButtonBounds(ButtonId button, const TRect& bounds) = 0;
  virtual void SetButtonCaption(ButtonId button, const std::string& caption) = 0;
  virtual void DestroyButton(ButtonId button) = 0;

  // Runs the event loop until Quit.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  // A modal error box with an error icon and an OK button; returns once it is dismissed.
  virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;

  // Ends the process with exitCode. The program calls it last, once its forms are destroyed
  // and its files closed; the window system goes with the process, torn down first or not, as
  // its backend finds safe.
  [[noreturn]] virtual void EndProcess(int exitCode) { std::exit(exitCode); }

  // ScreenDevice: ReadScreen and BitsPerPixel read the real (or virtual) screen.
};

// Creates the backend linked into this program. Raises Exception when no display can be
// opened.
std::unique_ptr<Backend> CreateBackend(int argc, char** argv);

}  // namespace backend
