// What tests read off the headless desktop: its windows and buttons as they stand, and the
// whole screen.

#include "backend/headless/HeadlessBackend.h"

namespace backend {

bool HeadlessBackend::IsVisible(WindowId window) const { return desktop_.WindowOf(window).visible; }

std::string HeadlessBackend::Caption(WindowId window) const { return desktop_.WindowOf(window).spec.caption; }

TRect HeadlessBackend::ClientRect(WindowId window) const {
  return DesktopWindows::ClientRect(desktop_.WindowOf(window));
}

// Works outwards from the client rectangle, so the frame follows each change of client size.
TRect HeadlessBackend::FrameRect(WindowId window) const { return DesktopWindows::FrameAround(ClientRect(window)); }

// Refers to the window's own image, not a snapshot: a later Present paints into it, and it must
// not be used after the window is destroyed.
const PixelBuffer& HeadlessBackend::ClientImage(WindowId window) const { return desktop_.WindowOf(window).image; }

int HeadlessBackend::PresentCount(WindowId window) const { return desktop_.WindowOf(window).presents; }

std::vector<ButtonId> HeadlessBackend::Buttons(WindowId window) const {
  std::vector<ButtonId> ids;
  // Buttons of all windows share one collection, so it is filtered by owner; a window without
  // buttons gives an empty list.
  for (const auto& [id, b] : desktop_.Buttons()) {
    if (b.window == window) ids.push_back(id);
  }
  return ids;
}

TRect HeadlessBackend::ButtonRect(ButtonId button) const { return desktop_.ButtonRect(desktop_.ButtonOf(button)); }

std::string HeadlessBackend::ButtonCaption(ButtonId button) const { return desktop_.ButtonOf(button).caption; }

FontSpec HeadlessBackend::ButtonFont(ButtonId button) const { return desktop_.ButtonOf(button).font; }

PixelBuffer HeadlessBackend::Screenshot() {
  PixelBuffer screen(ScreenWidth(), ScreenHeight());
  // Takes the same path as the program's own screen reads, so a failure set with
  // FailNextScreenRead is raised here too and is used up by it.
  ReadScreen(TRect(0, 0, ScreenWidth(), ScreenHeight()), screen);
  return screen;
}

}  // namespace backend
