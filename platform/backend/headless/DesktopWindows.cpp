/*
 * Keeps windows, buttons and foreign windows in maps by handle, and the shown ones in a separate
 * stack. A window of ours enters the stack through Raise, a foreign one as soon as it is added.
 * Removal must clear both places, because HitTest looks up stacked handles with at(), which throws
 * when the entry is gone. Client and frame rectangles are derived on demand from the outer corner
 * and the image's size.
 */
#include "backend/headless/DesktopWindows.h"

#include <algorithm>
#include <utility>

#include "backend/ClientImage.h"
#include "graphics/Types.h"

namespace backend {

WindowId DesktopWindows::AddWindow(const WindowSpec& spec, WindowListener* listener) {
  const WindowId id = nextId_++;
  Window& window = windows_[id];
  window.spec = spec;
  window.listener = listener;
  window.image = UnpaintedClientImage(spec);
  return id;
}

void DesktopWindows::RemoveWindow(WindowId id) {
  WindowOf(id);  // raises for a handle that names nothing
  // Buttons left behind would name a missing owner, and ButtonRect would raise for them.
  std::erase_if(buttons_, [&](const auto& entry) { return entry.second.window == id; });
  std::erase(stack_, Layer{false, id});
  windows_.erase(id);
  // No other window becomes active in its place.
  if (active_ == id) active_.reset();
}

void DesktopWindows::Raise(WindowId id) {
  WindowOf(id).visible = true;
  // Taking the old layer out first keeps one layer per window: raising 1 in the order 1, 2 gives
  // 2, 1.
  std::erase(stack_, Layer{false, id});
  stack_.push_back(Layer{false, id});
  active_ = id;
}

ButtonId DesktopWindows::AddButton(Button button, bool focused) {
  // Looked up first, so an invalid window raises before a handle is used up or a button stored.
  Window& owner = WindowOf(button.window);
  const ButtonId id = nextId_++;
  buttons_[id] = std::move(button);
  if (focused) owner.focusedButton = id;
  return id;
}

void DesktopWindows::RemoveButton(ButtonId id) {
  Window& owner = WindowOf(ButtonOf(id).window);
  if (owner.focusedButton == id) owner.focusedButton.reset();
  buttons_.erase(id);
}

DesktopWindows::ForeignId DesktopWindows::AddForeignWindow(const TRect& screenRect, Pixel colour) {
  const ForeignId id = nextId_++;
  foreign_[id] = ForeignWindow{screenRect, colour};
  stack_.push_back(Layer{true, id});
  return id;
}

void DesktopWindows::RemoveForeignWindow(ForeignId id) {
  ForeignWindowOf(id);  // raises for a handle that names nothing
  foreign_.erase(id);
  std::erase(stack_, Layer{true, id});
}

TRect DesktopWindows::ClientRect(const Window& window) {
  // An outer corner at (100, 50) puts the client area's corner at (104, 74).
  return Bounds(window.spec.outerLeft + kBorder, window.spec.outerTop + kBorder + kTitleBar, window.image.Width(),
                window.image.Height());
}

TRect DesktopWindows::FrameAround(const TRect& client) {
  return TRect(client.Left - kBorder, client.Top - kBorder - kTitleBar, client.Right + kBorder,
               client.Bottom + kBorder);
}

TRect DesktopWindows::ButtonRect(const Button& button) const {
  const TRect client = ClientRect(WindowOf(button.window));
  return OffsetRect(button.bounds, client.Left, client.Top);
}

DesktopWindows::Hit DesktopWindows::HitTest(TPoint screen) const {
  for (auto layer = stack_.rbegin(); layer != stack_.rend(); ++layer) {
    if (layer->foreign) {
      // A foreign window hides what lies beneath it, so the search ends here.
      if (PtInRect(foreign_.at(layer->id).rect, screen)) return Hit{};
      continue;
    }
    const WindowId id = layer->id;
    const TRect client = ClientRect(windows_.at(id));
    if (PtInRect(client, screen)) {
      const TPoint local(screen.x - client.Left, screen.y - client.Top);
      // Later buttons lie above earlier ones.
      for (auto b = buttons_.rbegin(); b != buttons_.rend(); ++b) {
        if (b->second.window == id && PtInRect(b->second.bounds, local)) {
          return Hit{Target::Button, id, b->first};
        }
      }
      return Hit{Target::Client, id, 0};
    }
    // A frame also blocks the windows below it, though it counts as Nothing.
    if (PtInRect(FrameAround(client), screen)) return Hit{};
  }
  return Hit{};
}

}  // namespace backend
