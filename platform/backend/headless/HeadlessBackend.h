#pragma once
// The headless window system: a virtual desktop that tests drive and inspect. It is a
// display, not a mock: windows have a frame and a position, input arrives at screen
// coordinates and is routed the way an X server routes it (no window manager: clicks do not
// restack windows), and the screen read composes what the desktop shows.
//
// Scripted input is queued; Run() delivers it in order until Quit or until the queue is
// empty, then returns. An exception escaping a listener leaves Run; the rest of the queue
// stays for the next Run.
//
// It is put together from the desktop's windows (DesktopWindows), the input queue
// (ScriptedInput) and the screen (DesktopScreen); this class is the Backend over them and
// what scripts and checks call. What tests read off it is in HeadlessInspection.cpp.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/Backend.h"
#include "backend/ClientImage.h"
#include "backend/headless/DesktopScreen.h"
#include "backend/headless/DesktopWindows.h"
#include "backend/headless/ScriptedInput.h"

namespace backend {

class HeadlessBackend : public Backend {
 public:
  static constexpr int kDefaultScreenWidth = 1280;
  static constexpr int kDefaultScreenHeight = 1024;
  // How the desktop looks and counts double clicks, for scripts and checks to build on.
  static constexpr int kBorder = DesktopWindows::kBorder;
  static constexpr int kTitleBar = DesktopWindows::kTitleBar;
  static constexpr Pixel kDesktopColour = DesktopScreen::kDesktopColour;
  static constexpr Pixel kFrameColour = DesktopScreen::kFrameColour;
  static constexpr Pixel kTitleBarColour = DesktopScreen::kTitleBarColour;
  static constexpr Pixel kButtonFaceColour = DesktopScreen::kButtonFaceColour;
  static constexpr Pixel kButtonBorderColour = DesktopScreen::kButtonBorderColour;
  static constexpr Pixel kUnpaintedColour = backend::kUnpaintedColour;
  static constexpr int kDoubleClickTime = ScriptedInput::kDoubleClickTime;
  static constexpr int kDoubleClickDistance = ScriptedInput::kDoubleClickDistance;

  explicit HeadlessBackend(int screenWidth = kDefaultScreenWidth, int screenHeight = kDefaultScreenHeight);
  ~HeadlessBackend() override;

  // Backend
  WindowId MakeWindow(const WindowSpec& spec, WindowListener* listener) override;
  void DestroyWindow(WindowId window) override;
  void ShowWindow(WindowId window) override;
  void SetCaption(WindowId window, const std::string& caption) override;
  void SetClientSize(WindowId window, int width, int height) override;
  void Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) override;
  TPoint ClientToScreen(WindowId window, TPoint client) override;
  int PixelsPerInch() const override { return screen_.PixelsPerInch(); }
  ButtonId CreateButton(WindowId window, const TRect& bounds, const std::string& caption, const FontSpec& font,
                        bool focused) override;
  void SetButtonBounds(ButtonId button, const TRect& bounds) override;
  void SetButtonCaption(ButtonId button, const std::string& caption) override;
  void DestroyButton(ButtonId button) override;
  void Run() override;
  void Quit() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  void ReadScreen(const TRect& r, PixelBuffer& dst) override;
  int BitsPerPixel() const override { return screen_.BitsPerPixel(); }

  // --- Scripted input (queued; ScriptedInput.h tells what each does). Each event takes one
  // logical millisecond.
  void MouseMove(int x, int y) { input_.MouseMove(x, y); }
  void MousePress(MouseButton button) { input_.MousePress(button); }
  void MouseRelease(MouseButton button) { input_.MouseRelease(button); }
  void Click(int x, int y, MouseButton button = MouseButton::Left) { input_.Click(x, y, button); }
  void DoubleClick(int x, int y, MouseButton button = MouseButton::Left) { input_.DoubleClick(x, y, button); }
  void Drag(TPoint from, TPoint to, MouseButton button = MouseButton::Left, int steps = 1) {
    input_.Drag(from, to, button, steps);
  }
  void SetModifiers(unsigned modifiers) { input_.SetModifiers(modifiers); }
  void PressSpace() { input_.PressSpace(); }
  void RequestClose(WindowId window) { input_.RequestClose(window); }
  void Wait(int milliseconds) { input_.Wait(milliseconds); }
  // The window is moved to an output of density pixelsPerInch (the screen's own density, which
  // new forms read, stays).
  void MoveToDensity(WindowId window, int pixelsPerInch) { input_.MoveToDensity(window, pixelsPerInch); }
  std::size_t PendingInput() const { return input_.Pending(); }
  TPoint Pointer() const { return input_.Pointer(); }

  // --- Windows of other programs: plain rectangles of one colour, laid over everything.
  using ForeignId = DesktopWindows::ForeignId;
  ForeignId AddForeignWindow(const TRect& screenRect, Pixel colour) {
    return desktop_.AddForeignWindow(screenRect, colour);
  }
  void RemoveForeignWindow(ForeignId window) { desktop_.RemoveForeignWindow(window); }

  // --- What the desktop shows.
  struct ErrorBox {
    std::string caption;
    std::string text;
    friend bool operator==(const ErrorBox&, const ErrorBox&) = default;
  };
  const std::vector<ErrorBox>& ErrorBoxes() const { return errorBoxes_; }
  void ClearErrorBoxes() { errorBoxes_.clear(); }

  bool IsVisible(WindowId window) const;
  std::string Caption(WindowId window) const;
  TRect FrameRect(WindowId window) const;   // screen coordinates
  TRect ClientRect(WindowId window) const;  // screen coordinates
  // The last image presented, client-sized.
  const PixelBuffer& ClientImage(WindowId window) const;
  int PresentCount(WindowId window) const;
  std::optional<WindowId> ActiveWindow() const { return desktop_.Active(); }

  std::vector<ButtonId> Buttons(WindowId window) const;  // creation order
  TRect ButtonRect(ButtonId button) const;               // screen coordinates
  std::string ButtonCaption(ButtonId button) const;
  FontSpec ButtonFont(ButtonId button) const;

  // The whole screen as ReadScreen composes it.
  PixelBuffer Screenshot();
  int ScreenWidth() const { return screen_.Width(); }
  int ScreenHeight() const { return screen_.Height(); }
  void SetBitsPerPixel(int bits) { screen_.SetBitsPerPixel(bits); }
  // The logical density the desktop reports (kDefaultPixelsPerInch until set); forms read it
  // when they are built, so it is set before.
  void SetPixelsPerInch(int dpi) { screen_.SetPixelsPerInch(dpi); }

  // --- Fault injection: the next ReadScreen raises Exception(message) instead of reading.
  void FailNextScreenRead(std::string message) { screen_.FailNextRead(std::move(message)); }

 private:
  DesktopWindows desktop_;
  ScriptedInput input_;
  DesktopScreen screen_;
  std::vector<ErrorBox> errorBoxes_;
};

}  // namespace backend
