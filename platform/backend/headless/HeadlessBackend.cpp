/*
 * Puts the display interface over three parts: the desktop's windows and buttons, the input queue
 * and the screen. Window and button calls change records in desktop_, which Run routes queued
 * input against and ReadScreen composes from, so a change shows in the next event or read without
 * being passed on. Destroying a window or button must also reach input_, which remembers ids
 * between events.
 */
#include "backend/headless/HeadlessBackend.h"

namespace backend {

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : input_(screenWidth, screenHeight), screen_(screenWidth, screenHeight) {}

HeadlessBackend::~HeadlessBackend() = default;

// --- Windows -----------------------------------------------------------------------------

WindowId HeadlessBackend::MakeWindow(const WindowSpec& spec, WindowListener* listener) {
  return desktop_.AddWindow(spec, listener);
}

void HeadlessBackend::DestroyWindow(WindowId window) {
  desktop_.RemoveWindow(window);
  // Only ids are compared here, so it works after the window's record is gone. Without it a held
  // mouse button would still route moves and the release to the removed window.
  input_.ForgetWindow(window);
}

void HeadlessBackend::ShowWindow(WindowId window) { desktop_.Raise(window); }

void HeadlessBackend::SetCaption(WindowId window, const std::string& caption) {
  desktop_.WindowOf(window).spec.caption = caption;
}

void HeadlessBackend::Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) {
  DesktopWindows::Window& w = desktop_.WindowOf(window);
  PaintPresented(w.image, w.spec.clientWidth, w.spec.clientHeight, painter, dirty);
  // Counted only once painting has returned: a painter that throws leaves the count as it was.
  ++w.presents;
}

TPoint HeadlessBackend::ClientToScreen(WindowId window, TPoint client) {
  const TRect r = DesktopWindows::ClientRect(desktop_.WindowOf(window));
  // With the client area's top-left at (100, 50) on the screen, client point (3, 4) becomes (103,
  // 54).
  return TPoint(client.x + r.Left, client.y + r.Top);
}

void HeadlessBackend::SetClientSize(WindowId window, int width, int height) {
  WindowSpec& spec = desktop_.WindowOf(window).spec;
  // Records the size only: the stored image is not repainted until the next Present, which paints
  // at these dimensions.
  spec.clientWidth = width;
  spec.clientHeight = height;
}

// --- Buttons -----------------------------------------------------------------------------

ButtonId HeadlessBackend::CreateButton(WindowId window, const TRect& bounds, const std::string& caption,
                                       const FontSpec& font, bool focused) {
  return desktop_.AddButton(DesktopWindows::Button{window, bounds, caption, font}, focused);
}

void HeadlessBackend::SetButtonBounds(ButtonId button, const TRect& bounds) {
  desktop_.ButtonOf(button).bounds = bounds;
}

void HeadlessBackend::SetButtonCaption(ButtonId button, const std::string& caption) {
  desktop_.ButtonOf(button).caption = caption;
}

void HeadlessBackend::DestroyButton(ButtonId button) {
  desktop_.RemoveButton(button);
  input_.ForgetButton(button);
}

// --- Event loop and screen ---------------------------------------------------------------

void HeadlessBackend::Run() { input_.Run(desktop_); }

void HeadlessBackend::Quit() { input_.Quit(); }

void HeadlessBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  errorBoxes_.push_back(ErrorBox{caption, text});
}

void HeadlessBackend::ReadScreen(const TRect& r, PixelBuffer& dst) { screen_.Read(desktop_, r, dst); }

}  // namespace backend
