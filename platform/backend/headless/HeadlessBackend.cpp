#include "backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/Exception.h"

namespace backend {

namespace {

unsigned HeldBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return kLeftHeld;
    case MouseButton::Right: return kRightHeld;
    case MouseButton::Middle: return kMiddleHeld;
    case MouseButton::None: break;
  }
  return 0;
}

bool Contains(const TRect& r, TPoint p) {
  return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

TRect Offset(const TRect& r, int dx, int dy) {
  return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

// Fills rect (screen coordinates), clipped to clip, into dst whose top-left pixel is the
// screen point origin.
void FillOnScreen(PixelBuffer& dst, TPoint origin, const TRect& rect, const TRect& clip,
                  Pixel colour) {
  TRect visible;
  if (IntersectRect(visible, rect, clip)) FillPixels(dst, Offset(visible, -origin.x, -origin.y), colour);
}

}  // namespace

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

HeadlessBackend::~HeadlessBackend() = default;

HeadlessBackend::Window& HeadlessBackend::FindWindowOrThrow(WindowId window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) throw Exception("Invalid window handle");
  return it->second;
}

const HeadlessBackend::Window& HeadlessBackend::FindWindowOrThrow(WindowId window) const {
  const auto it = windows_.find(window);
  if (it == windows_.end()) throw Exception("Invalid window handle");
  return it->second;
}

HeadlessBackend::Button& HeadlessBackend::FindButtonOrThrow(ButtonId button) {
  const auto it = buttons_.find(button);
  if (it == buttons_.end()) throw Exception("Invalid window handle");
  return it->second;
}

const HeadlessBackend::Button& HeadlessBackend::FindButtonOrThrow(ButtonId button) const {
  const auto it = buttons_.find(button);
  if (it == buttons_.end()) throw Exception("Invalid window handle");
  return it->second;
}

// --- Windows ---------------------------------------------------------------------------

WindowId HeadlessBackend::CreateWindow(const WindowSpec& spec, WindowListener* listener) {
  const WindowId id = nextId_++;
  Window& window = windows_[id];
  window.spec = spec;
  window.listener = listener;
  window.image = PixelBuffer(std::max(spec.clientWidth, 0), std::max(spec.clientHeight, 0));
  FillPixels(window.image, window.image.bounds(), kUnpaintedColour);
  return id;
}

void HeadlessBackend::DestroyWindow(WindowId window) {
  FindWindowOrThrow(window);
  std::erase_if(buttons_, [&](const auto& entry) { return entry.second.window == window; });
  RemoveFromStack(false, window);
  windows_.erase(window);
  if (active_ == window) active_.reset();
  if ((grab_.target != Target::Nothing && grab_.window == window)) {
    grab_ = Hit{};
    buttonArmed_ = false;
  }
  if (lastPress_ && lastPress_->window == window) lastPress_.reset();
}

void HeadlessBackend::ShowWindow(WindowId window) {
  Window& w = FindWindowOrThrow(window);
  w.visible = true;
  RemoveFromStack(false, window);
  stack_.emplace_back(false, window);
  active_ = window;
}

void HeadlessBackend::SetCaption(WindowId window, const std::string& caption) {
  FindWindowOrThrow(window).spec.caption = caption;
}

void HeadlessBackend::Present(WindowId window, const PixelBuffer& client, const DirtyRegion& dirty) {
  Window& w = FindWindowOrThrow(window);
  if (w.image.width() != client.width() || w.image.height() != client.height()) {
    w.image.resize(client.width(), client.height(), kUnpaintedColour);
  }
  for (const TRect& r : dirty) CopyPixels(w.image, TPoint(r.Left, r.Top), client, r);
  ++w.presents;
}

TRect HeadlessBackend::ClientRectOf(const Window& window) const {
  return Bounds(window.spec.outerLeft + kBorder, window.spec.outerTop + kBorder + kTitleBar,
                window.image.width(), window.image.height());
}

TPoint HeadlessBackend::ClientToScreen(WindowId window, TPoint client) {
  const TRect r = ClientRectOf(FindWindowOrThrow(window));
  return TPoint(client.x + r.Left, client.y + r.Top);
}

void HeadlessBackend::RemoveFromStack(bool foreign, int id) {
  std::erase(stack_, std::make_pair(foreign, id));
}

// --- Buttons ---------------------------------------------------------------------------

ButtonId HeadlessBackend::CreateButton(WindowId window, const TRect& bounds,
                                       const std::string& caption, const FontSpec& font,
                                       bool focused) {
  Window& w = FindWindowOrThrow(window);
  const ButtonId id = nextId_++;
  buttons_[id] = Button{window, bounds, caption, font};
  if (focused) w.focusedButton = id;
  return id;
}

void HeadlessBackend::SetButtonBounds(ButtonId button, const TRect& bounds) {
  FindButtonOrThrow(button).bounds = bounds;
}

void HeadlessBackend::SetButtonCaption(ButtonId button, const std::string& caption) {
  FindButtonOrThrow(button).caption = caption;
}

void HeadlessBackend::DestroyButton(ButtonId button) {
  const Button& b = FindButtonOrThrow(button);
  Window& w = FindWindowOrThrow(b.window);
  if (w.focusedButton == button) w.focusedButton.reset();
  if (grab_.target == Target::Button && grab_.button == button) {
    grab_ = Hit{};
    buttonArmed_ = false;
  }
  buttons_.erase(button);
}

// --- Event loop ------------------------------------------------------------------------

void HeadlessBackend::Run() {
  quit_ = false;
  while (!quit_ && next_ < queue_.size()) {
    const Input input = queue_[next_++];
    if (next_ == queue_.size()) {
      queue_.clear();
      next_ = 0;
    }
    Deliver(input);
  }
}

void HeadlessBackend::Quit() { quit_ = true; }

void HeadlessBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  errorBoxes_.push_back(ErrorBox{caption, text});
}

// --- Scripted input --------------------------------------------------------------------

void HeadlessBackend::Enqueue(Input input) {
  input.time = ++clock_;
  queue_.push_back(input);
}

void HeadlessBackend::MouseMove(int x, int y) {
  Input input;
  input.kind = Input::Kind::Move;
  input.at = TPoint(std::clamp(x, 0, screenWidth_ - 1), std::clamp(y, 0, screenHeight_ - 1));
  Enqueue(input);
}

void HeadlessBackend::QueuePress(MouseButton button, DoubleMode mode) {
  Input input;
  input.kind = Input::Kind::Press;
  input.button = button;
  input.doubleMode = mode;
  Enqueue(input);
}

void HeadlessBackend::MousePress(MouseButton button) { QueuePress(button, DoubleMode::Detect); }

void HeadlessBackend::MouseRelease(MouseButton button) {
  Input input;
  input.kind = Input::Kind::Release;
  input.button = button;
  Enqueue(input);
}

void HeadlessBackend::Click(int x, int y, MouseButton button) {
  MouseMove(x, y);
  MousePress(button);
  MouseRelease(button);
}

void HeadlessBackend::DoubleClick(int x, int y, MouseButton button) {
  MouseMove(x, y);
  QueuePress(button, DoubleMode::Single);
  MouseRelease(button);
  QueuePress(button, DoubleMode::Double);
  MouseRelease(button);
}

void HeadlessBackend::Drag(TPoint from, TPoint to, MouseButton button, int steps) {
  MouseMove(from.x, from.y);
  MousePress(button);
  const int n = std::max(steps, 1);
  for (int i = 1; i <= n; ++i) {
    MouseMove(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n);
  }
  MouseRelease(button);
}

void HeadlessBackend::SetModifiers(unsigned modifiers) {
  Input input;
  input.kind = Input::Kind::Modifiers;
  input.modifiers = modifiers & (kShift | kAlt | kCtrl);
  Enqueue(input);
}

void HeadlessBackend::PressSpace() {
  Input input;
  input.kind = Input::Kind::Space;
  Enqueue(input);
}

void HeadlessBackend::RequestClose(WindowId window) {
  Input input;
  input.kind = Input::Kind::Close;
  input.window = window;
  Enqueue(input);
}

void HeadlessBackend::Wait(int milliseconds) { clock_ += std::max(milliseconds, 0); }

// --- Routing ---------------------------------------------------------------------------

HeadlessBackend::Hit HeadlessBackend::HitTest(TPoint screen) const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    const auto [foreign, id] = *it;
    if (foreign) {
      if (Contains(foreign_.at(id).rect, screen)) return Hit{};
      continue;
    }
    const Window& w = windows_.at(id);
    const TRect client = ClientRectOf(w);
    if (Contains(client, screen)) {
      const TPoint local(screen.x - client.Left, screen.y - client.Top);
      // Later buttons lie above earlier ones.
      for (auto b = buttons_.rbegin(); b != buttons_.rend(); ++b) {
        if (b->second.window == id && Contains(b->second.bounds, local)) {
          return Hit{Target::Button, id, b->first};
        }
      }
      return Hit{Target::Client, id, 0};
    }
    const TRect frame(client.Left - kBorder, client.Top - kBorder - kTitleBar,
                      client.Right + kBorder, client.Bottom + kBorder);
    if (Contains(frame, screen)) return Hit{};
  }
  return Hit{};
}

unsigned HeadlessBackend::HeldState() const { return held_ | modifiers_; }

void HeadlessBackend::Deliver(const Input& input) {
  switch (input.kind) {
    case Input::Kind::Move: DeliverMove(input); break;
    case Input::Kind::Press: DeliverPress(input); break;
    case Input::Kind::Release: DeliverRelease(input); break;
    case Input::Kind::Modifiers: modifiers_ = input.modifiers; break;
    case Input::Kind::Space: {
      if (!active_) break;
      const Window& w = windows_.at(*active_);
      if (w.focusedButton) w.listener->ButtonClicked(*w.focusedButton);
      break;
    }
    case Input::Kind::Close: {
      const auto it = windows_.find(input.window);
      if (it != windows_.end() && it->second.visible) it->second.listener->CloseRequested();
      break;
    }
  }
}

void HeadlessBackend::DeliverToClient(WindowId window, MouseAction action, MouseButton button,
                                      unsigned state) {
  const Window& w = windows_.at(window);
  const TRect client = ClientRectOf(w);
  MouseInput event;
  event.action = action;
  event.button = button;
  event.state = state;
  event.x = pointer_.x - client.Left;
  event.y = pointer_.y - client.Top;
  w.listener->MouseEvent(event);
}

void HeadlessBackend::DeliverMove(const Input& input) {
  pointer_ = input.at;
  const Hit target = held_ ? grab_ : HitTest(pointer_);
  if (target.target == Target::Client) {
    DeliverToClient(target.window, MouseAction::Move, MouseButton::None, HeldState());
  }
}

void HeadlessBackend::DeliverPress(const Input& input) {
  const unsigned bit = HeldBit(input.button);
  if (bit == 0 || (held_ & bit)) return;
  if (!held_) {
    grab_ = HitTest(pointer_);
    buttonArmed_ = false;
  }
  held_ |= bit;
  const Hit target = grab_;
  if (target.target == Target::Button) {
    if (input.button == MouseButton::Left) {
      buttonArmed_ = true;
      windows_.at(target.window).focusedButton = target.button;
    }
    lastPress_.reset();
    return;
  }
  if (target.target != Target::Client) {
    lastPress_.reset();
    return;
  }
  bool isDouble = input.doubleMode == DoubleMode::Double;
  if (input.doubleMode == DoubleMode::Detect && lastPress_ && !lastPress_->wasDouble) {
    isDouble = lastPress_->button == input.button && lastPress_->window == target.window &&
               input.time - lastPress_->time <= kDoubleClickTime &&
               std::abs(pointer_.x - lastPress_->at.x) <= kDoubleClickDistance &&
               std::abs(pointer_.y - lastPress_->at.y) <= kDoubleClickDistance;
  }
  lastPress_ = LastPress{input.button, target.window, pointer_, input.time, isDouble};
  DeliverToClient(target.window, MouseAction::Press, input.button,
                  HeldState() | (isDouble ? kDoubleClick : 0u));
}

void HeadlessBackend::DeliverRelease(const Input& input) {
  const unsigned bit = HeldBit(input.button);
  if (bit == 0 || !(held_ & bit)) return;
  held_ &= ~bit;
  const Hit target = grab_;
  if (!held_) grab_ = Hit{};
  if (target.target == Target::Button) {
    if (input.button != MouseButton::Left || !buttonArmed_) return;
    buttonArmed_ = false;
    if (HitTest(pointer_).target == Target::Button && HitTest(pointer_).button == target.button) {
      windows_.at(target.window).listener->ButtonClicked(target.button);
    }
    return;
  }
  if (target.target == Target::Client) {
    DeliverToClient(target.window, MouseAction::Release, input.button, HeldState());
  }
}

// --- Other windows ---------------------------------------------------------------------

HeadlessBackend::ForeignId HeadlessBackend::AddForeignWindow(const TRect& screenRect,
                                                             Pixel colour) {
  const ForeignId id = nextId_++;
  foreign_[id] = ForeignWindow{screenRect, colour};
  stack_.emplace_back(true, id);
  return id;
}

void HeadlessBackend::RemoveForeignWindow(ForeignId window) {
  if (foreign_.erase(window) == 0) throw Exception("Invalid window handle");
  RemoveFromStack(true, window);
}

// --- Screen ----------------------------------------------------------------------------

void HeadlessBackend::FailNextScreenRead(std::string message) {
  screenReadFault_ = std::move(message);
}

void HeadlessBackend::ReadScreen(const TRect& r, PixelBuffer& dst) {
  if (screenReadFault_) {
    const std::string message = std::move(*screenReadFault_);
    screenReadFault_.reset();
    throw Exception(message);
  }
  const TPoint origin(r.Left, r.Top);
  FillPixels(dst, dst.bounds(), PixelFromColor(clBlack));
  TRect screen;
  if (!IntersectRect(screen, r, TRect(0, 0, screenWidth_, screenHeight_))) return;
  FillOnScreen(dst, origin, screen, screen, kDesktopColour);

  for (const auto& [foreign, id] : stack_) {
    if (foreign) {
      const ForeignWindow& f = foreign_.at(id);
      FillOnScreen(dst, origin, f.rect, screen, f.colour);
      continue;
    }
    const Window& w = windows_.at(id);
    const TRect client = ClientRectOf(w);
    const TRect frame(client.Left - kBorder, client.Top - kBorder - kTitleBar,
                      client.Right + kBorder, client.Bottom + kBorder);
    FillOnScreen(dst, origin, frame, screen, kFrameColour);
    FillOnScreen(dst, origin, TRect(client.Left, frame.Top + kBorder, client.Right, client.Top),
                 screen, kTitleBarColour);
    TRect shown;
    if (IntersectRect(shown, client, screen)) {
      CopyPixels(dst, TPoint(shown.Left - origin.x, shown.Top - origin.y), w.image,
                 Offset(shown, -client.Left, -client.Top));
    }
    // Native buttons, clipped to the client area like any child window.
    TRect clip;
    if (!IntersectRect(clip, client, screen)) continue;
    for (const auto& [buttonId, b] : buttons_) {
      if (b.window != id) continue;
      const TRect face = Offset(b.bounds, client.Left, client.Top);
      FillOnScreen(dst, origin, face, clip, kButtonBorderColour);
      FillOnScreen(dst, origin, TRect(face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1),
                   clip, kButtonFaceColour);
    }
  }
}

PixelBuffer HeadlessBackend::Screenshot() {
  PixelBuffer screen(screenWidth_, screenHeight_);
  ReadScreen(TRect(0, 0, screenWidth_, screenHeight_), screen);
  return screen;
}

// --- Inspection ------------------------------------------------------------------------

std::vector<WindowId> HeadlessBackend::Windows() const {
  std::vector<WindowId> ids;
  for (const auto& entry : windows_) ids.push_back(entry.first);
  return ids;
}

std::optional<WindowId> HeadlessBackend::FindWindow(const std::string& caption) const {
  for (const auto& [id, w] : windows_) {
    if (w.spec.caption == caption) return id;
  }
  return std::nullopt;
}

bool HeadlessBackend::IsVisible(WindowId window) const { return FindWindowOrThrow(window).visible; }

std::string HeadlessBackend::Caption(WindowId window) const {
  return FindWindowOrThrow(window).spec.caption;
}

TRect HeadlessBackend::ClientRect(WindowId window) const {
  return ClientRectOf(FindWindowOrThrow(window));
}

TRect HeadlessBackend::FrameRect(WindowId window) const {
  const TRect client = ClientRect(window);
  return TRect(client.Left - kBorder, client.Top - kBorder - kTitleBar, client.Right + kBorder,
               client.Bottom + kBorder);
}

const PixelBuffer& HeadlessBackend::ClientImage(WindowId window) const {
  return FindWindowOrThrow(window).image;
}

int HeadlessBackend::PresentCount(WindowId window) const {
  return FindWindowOrThrow(window).presents;
}

std::vector<ButtonId> HeadlessBackend::Buttons(WindowId window) const {
  std::vector<ButtonId> ids;
  for (const auto& [id, b] : buttons_) {
    if (b.window == window) ids.push_back(id);
  }
  return ids;
}

TRect HeadlessBackend::ButtonRect(ButtonId button) const {
  const Button& b = FindButtonOrThrow(button);
  const TRect client = ClientRect(b.window);
  return Offset(b.bounds, client.Left, client.Top);
}

std::string HeadlessBackend::ButtonCaption(ButtonId button) const {
  return FindButtonOrThrow(button).caption;
}

FontSpec HeadlessBackend::ButtonFont(ButtonId button) const { return FindButtonOrThrow(button).font; }

bool HeadlessBackend::ButtonFocused(ButtonId button) const {
  const Button& b = FindButtonOrThrow(button);
  return FindWindowOrThrow(b.window).focusedButton == button;
}

}  // namespace backend
