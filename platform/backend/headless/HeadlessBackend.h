#pragma once
// The headless window system: a virtual desktop that tests drive and inspect. It is a
// display, not a mock: windows have a frame and a position, input arrives at screen
// coordinates and is routed the way an X server routes it (no window manager: clicks do not
// restack windows), and the screen read composes what the desktop shows.
//
// Scripted input is queued; Run() delivers it in order until Quit or until the queue is
// empty, then returns. An exception escaping a listener leaves Run; the rest of the queue
// stays for the next Run.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/Backend.h"

namespace backend {

class HeadlessBackend : public Backend {
 public:
  static constexpr int kDefaultScreenWidth = 1280;
  static constexpr int kDefaultScreenHeight = 1024;
  // Window frame: a border of kBorder on every side and a title bar of kTitleBar between the
  // top border and the client area.
  static constexpr int kBorder = 4;
  static constexpr int kTitleBar = 20;
  static constexpr Pixel kDesktopColour = RgbPixel(0x2F, 0x6F, 0x8F);
  static constexpr Pixel kFrameColour = RgbPixel(0x90, 0x90, 0x90);
  static constexpr Pixel kTitleBarColour = RgbPixel(0x20, 0x40, 0xA0);
  static constexpr Pixel kButtonFaceColour = RgbPixel(0xD4, 0xD0, 0xC8);
  static constexpr Pixel kButtonBorderColour = RgbPixel(0x40, 0x40, 0x40);
  // A client area shows this until its first Present.
  static constexpr Pixel kUnpaintedColour = RgbPixel(0xF0, 0xF0, 0xF0);
  // Two presses of the same button on the same window count as a double click when the
  // second comes within this many logical milliseconds and pixels of the first.
  static constexpr int kDoubleClickTime = 500;
  static constexpr int kDoubleClickDistance = 4;

  explicit HeadlessBackend(int screenWidth = kDefaultScreenWidth,
                           int screenHeight = kDefaultScreenHeight);
  ~HeadlessBackend() override;

  // Backend
  WindowId CreateWindow(const WindowSpec& spec, WindowListener* listener) override;
  void DestroyWindow(WindowId window) override;
  void ShowWindow(WindowId window) override;
  void SetCaption(WindowId window, const std::string& caption) override;
  void Present(WindowId window, const PixelBuffer& client, const DirtyRegion& dirty) override;
  TPoint ClientToScreen(WindowId window, TPoint client) override;
  int PixelsPerInch() const override { return pixelsPerInch_; }
  ButtonId CreateButton(WindowId window, const TRect& bounds, const std::string& caption,
                        const FontSpec& font, bool focused) override;
  void SetButtonBounds(ButtonId button, const TRect& bounds) override;
  void SetButtonCaption(ButtonId button, const std::string& caption) override;
  void DestroyButton(ButtonId button) override;
  void Run() override;
  void Quit() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  void ReadScreen(const TRect& r, PixelBuffer& dst) override;
  int BitsPerPixel() const override { return bitsPerPixel_; }

  // --- Scripted input (queued). Each event takes one logical millisecond.
  // Moves the pointer (kept on the screen, as a real pointer is).
  void MouseMove(int x, int y);
  void MousePress(MouseButton button);
  void MouseRelease(MouseButton button);
  // Move, press, release.
  void Click(int x, int y, MouseButton button = MouseButton::Left);
  // Move, press, release, press (a double click's second press), release.
  void DoubleClick(int x, int y, MouseButton button = MouseButton::Left);
  // Press at from, `steps` moves in a straight line to `to`, release there.
  void Drag(TPoint from, TPoint to, MouseButton button = MouseButton::Left, int steps = 1);
  // Modifier keys (kShift, kAlt, kCtrl) held from the next event on.
  void SetModifiers(unsigned modifiers);
  // The Space key: clicks the focused button of the active window.
  void PressSpace();
  // The close request a window manager sends (the frame's close box).
  void RequestClose(WindowId window);
  // Lets logical time pass, so that the next press is not part of a double click.
  void Wait(int milliseconds);
  std::size_t PendingInput() const { return queue_.size() - next_; }
  TPoint Pointer() const { return pointer_; }

  // --- Windows of other programs: plain rectangles of one colour, laid over everything.
  using ForeignId = int;
  ForeignId AddForeignWindow(const TRect& screenRect, Pixel colour);
  void RemoveForeignWindow(ForeignId window);

  // --- What the desktop shows.
  struct ErrorBox {
    std::string caption;
    std::string text;
    friend bool operator==(const ErrorBox&, const ErrorBox&) = default;
  };
  const std::vector<ErrorBox>& ErrorBoxes() const { return errorBoxes_; }
  void ClearErrorBoxes() { errorBoxes_.clear(); }

  std::vector<WindowId> Windows() const;  // existing windows, in creation order
  std::optional<WindowId> FindWindow(const std::string& caption) const;
  bool IsVisible(WindowId window) const;
  std::string Caption(WindowId window) const;
  TRect FrameRect(WindowId window) const;   // screen coordinates
  TRect ClientRect(WindowId window) const;  // screen coordinates
  // The last image presented, client-sized.
  const PixelBuffer& ClientImage(WindowId window) const;
  int PresentCount(WindowId window) const;
  std::optional<WindowId> ActiveWindow() const { return active_; }

  std::vector<ButtonId> Buttons(WindowId window) const;  // creation order
  TRect ButtonRect(ButtonId button) const;                // screen coordinates
  std::string ButtonCaption(ButtonId button) const;
  FontSpec ButtonFont(ButtonId button) const;
  bool ButtonFocused(ButtonId button) const;

  // The whole screen as ReadScreen composes it.
  PixelBuffer Screenshot();
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
  // The logical density the desktop reports (kDefaultPixelsPerInch until set); forms read it
  // when they are built, so it is set before.
  void SetPixelsPerInch(int dpi) { pixelsPerInch_ = dpi; }

  // --- Fault injection: the next ReadScreen raises Exception(message) instead of reading.
  void FailNextScreenRead(std::string message);

 private:
  enum class DoubleMode { Detect, Single, Double };
  struct Window {
    WindowSpec spec;
    WindowListener* listener = nullptr;
    bool visible = false;
    PixelBuffer image;
    int presents = 0;
    std::optional<ButtonId> focusedButton;
  };

  struct Button {
    WindowId window = 0;
    TRect bounds;  // client coordinates
    std::string caption;
    FontSpec font;
  };

  struct ForeignWindow {
    TRect rect;
    Pixel colour = 0;
  };

  struct Input {
    enum class Kind { Move, Press, Release, Space, Close, Modifiers } kind = Kind::Move;
    TPoint at;
    MouseButton button = MouseButton::None;
    DoubleMode doubleMode = DoubleMode::Detect;
    WindowId window = 0;
    unsigned modifiers = 0;
    long time = 0;
  };
  enum class Target { Nothing, Client, Button };
  struct Hit {
    Target target = Target::Nothing;
    WindowId window = 0;
    ButtonId button = 0;
  };

  Window& FindWindowOrThrow(WindowId window);
  const Window& FindWindowOrThrow(WindowId window) const;
  Button& FindButtonOrThrow(ButtonId button);
  const Button& FindButtonOrThrow(ButtonId button) const;
  void Enqueue(Input input);
  void QueuePress(MouseButton button, DoubleMode mode);
  void Deliver(const Input& input);
  void DeliverMove(const Input& input);
  void DeliverPress(const Input& input);
  void DeliverRelease(const Input& input);
  void DeliverToClient(WindowId window, MouseAction action, MouseButton button, unsigned state);
  Hit HitTest(TPoint screen) const;
  unsigned HeldState() const;
  void RemoveFromStack(bool foreign, int id);
  TRect ClientRectOf(const Window& window) const;

  int screenWidth_;
  int screenHeight_;
  int bitsPerPixel_ = 32;
  int pixelsPerInch_ = kDefaultPixelsPerInch;
  int nextId_ = 1;
  std::map<WindowId, Window> windows_;
  std::map<ButtonId, Button> buttons_;
  std::map<ForeignId, ForeignWindow> foreign_;
  // Bottom to top: (is foreign, id) of each visible window.
  std::vector<std::pair<bool, int>> stack_;
  std::optional<WindowId> active_;

  // Waiting input is queue_[next_] onwards; the vector keeps its capacity when emptied, so
  // scripted input costs no allocation once the queue has grown to its working size.
  std::vector<Input> queue_;
  std::size_t next_ = 0;
  long clock_ = 0;
  bool quit_ = false;
  TPoint pointer_;
  unsigned modifiers_ = 0;
  unsigned held_ = 0;  // MouseState bits of the buttons down
  Hit grab_;           // where events go while a button is down
  bool buttonArmed_ = false;  // a left press on a native button waits for its release
  struct LastPress {
    MouseButton button = MouseButton::None;
    WindowId window = 0;
    TPoint at;
    long time = 0;
    bool wasDouble = false;
  };
  std::optional<LastPress> lastPress_;

  std::vector<ErrorBox> errorBoxes_;
  std::optional<std::string> screenReadFault_;
};

}  // namespace backend
