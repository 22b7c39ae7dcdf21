#include "backend/win32/ClientWindow.h"

#include <optional>
#include <vector>

#include "backend/ClientImage.h"
#include "backend/win32/Utf16.h"
#include "backend/win32/Win32Backend.h"

namespace backend::win32 {

namespace {

NativeWindowSpec NativeSpec(const WindowSpec& spec, int dpi) {
  NativeWindowSpec native;
  native.caption = Utf16(spec.caption);
  native.outerLeft = spec.outerLeft;
  native.outerTop = spec.outerTop;
  native.clientWidth = spec.clientWidth;
  native.clientHeight = spec.clientHeight;
  native.fixedSize = spec.fixedSize;
  native.minimizeBox = spec.minimizeBox;
  native.maximizeBox = spec.maximizeBox;
  native.dpi = dpi;
  native.background = kUnpaintedColour & 0x00FFFFFFu;
  return native;
}

MouseInput InputOf(const NativeMouse& mouse) {
  MouseInput input;
  switch (mouse.action) {
    case NativeMouse::Action::Press:
      input.action = MouseAction::Press;
      break;
    case NativeMouse::Action::Move:
      input.action = MouseAction::Move;
      break;
    case NativeMouse::Action::Release:
      input.action = MouseAction::Release;
      break;
  }
  switch (mouse.button) {
    case NativeMouse::Button::None:
      input.button = MouseButton::None;
      break;
    case NativeMouse::Button::Left:
      input.button = MouseButton::Left;
      break;
    case NativeMouse::Button::Right:
      input.button = MouseButton::Right;
      break;
    case NativeMouse::Button::Middle:
      input.button = MouseButton::Middle;
      break;
  }
  if (mouse.leftHeld) input.state |= kLeftHeld;
  if (mouse.rightHeld) input.state |= kRightHeld;
  if (mouse.middleHeld) input.state |= kMiddleHeld;
  if (mouse.shift) input.state |= kShift;
  if (mouse.ctrl) input.state |= kCtrl;
  if (mouse.alt) input.state |= kAlt;
  if (mouse.doubleClick) input.state |= kDoubleClick;
  input.x = mouse.x;
  input.y = mouse.y;
  return input;
}

NativeImage ImageOf(const PixelBuffer& image) {
  if (image.Empty()) return NativeImage{};
  return NativeImage{image.Row(0), image.Width(), image.Height()};
}

}  // namespace

// Until the first Present the window has no image: its client area shows the unpainted colour.
ClientWindow::ClientWindow(Win32Backend& backend, const WindowSpec& spec, WindowListener* listener, int dpi,
                           MessageLoop& loop)
    : backend_(backend),
      listener_(listener),
      clientWidth_(spec.clientWidth),
      clientHeight_(spec.clientHeight),
      native_(NativeSpec(spec, dpi), *this, loop) {}

void ClientWindow::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  native_.SetClientSize(width, height);
}

void ClientWindow::Present(ClientPainter& painter, const DirtyRegion& dirty) {
  PaintPresented(image_, clientWidth_, clientHeight_, painter, dirty);
  std::vector<NativeRect> areas;
  for (const TRect& r : dirty) areas.push_back(NativeRect{r.Left, r.Top, r.Right, r.Bottom});
  native_.Present(ImageOf(image_), areas);
}

// Each call to the listener comes last: it may destroy this window.

void ClientWindow::Mouse(const NativeMouse& mouse) { listener_->MouseEvent(InputOf(mouse)); }

void ClientWindow::ButtonClicked(NativeHandle button) {
  const std::optional<ButtonId> id = backend_.ButtonOf(button);
  if (id) listener_->ButtonClicked(*id);
}

void ClientWindow::CloseRequested() { listener_->CloseRequested(); }

void ClientWindow::DpiChanged(int dpi) { listener_->DensityChanged(dpi); }

}  // namespace backend::win32
