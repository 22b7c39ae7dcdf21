/*
 * Keeps the windows and buttons that the program knows by integer handles, and turns each call on
 * a handle into a call on the object it names. Windows and buttons take their handles from one
 * counter, so no number names both. A button's entry also holds its window's handle, which lets a
 * window's end take its buttons with it. Events travel the other way, through the message loop
 * that each window is given when made.
 */
#include "backend/win32/Win32Backend.h"

#include <iterator>
#include <utility>

#include "backend/HandleLookup.h"
#include "backend/win32/Dpi.h"
#include "backend/win32/ErrorBox.h"
#include "backend/win32/Screen.h"

namespace backend::win32 {

Win32Backend::Win32Backend() = default;

// Buttons go first because each destroys its own HWND, which Windows would already have destroyed
// along with the parent. ForgetChild is skipped here, as the windows go right after.
Win32Backend::~Win32Backend() {
  buttons_.clear();
  windows_.clear();
}

ClientWindow& Win32Backend::Find(WindowId window) const { return *FindHandle(windows_, window); }

Win32Backend::Button& Win32Backend::FindButton(ButtonId button) { return FindHandle(buttons_, button); }

WindowId Win32Backend::MakeWindow(const WindowSpec& spec, WindowListener* listener) {
  // The form has laid itself out for the density PixelsPerInch gives now.
  auto window = std::make_unique<ClientWindow>(spec, listener, PixelsPerInch(), loop_);
  // Taken only once the window exists: a constructor that throws uses up no id and leaves the map
  // as it was.
  const WindowId id = nextId_++;
  windows_[id] = std::move(window);
  return id;
}

void Win32Backend::DestroyWindow(WindowId window) {
  Find(window);  // raises for a handle that names no window
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    // Taken before the erase, which invalidates it. The window must still be in its map here,
    // since EraseButton looks it up.
    const auto next = std::next(it);
    if (it->second.window == window) EraseButton(it);
    it = next;
  }
  windows_.erase(window);
}

void Win32Backend::ShowWindow(WindowId window) { Find(window).Show(); }

void Win32Backend::SetCaption(WindowId window, const std::string& caption) { Find(window).SetCaption(caption); }

void Win32Backend::SetClientSize(WindowId window, int width, int height) { Find(window).SetClientSize(width, height); }

void Win32Backend::Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) {
  Find(window).Present(painter, dirty);
}

TPoint Win32Backend::ClientToScreen(WindowId window, TPoint client) {
  const TPoint origin = Find(window).ClientOrigin();
  return TPoint(origin.x + client.x, origin.y + client.y);
}

int Win32Backend::PixelsPerInch() const {
  if (windows_.empty()) return SystemDpi();
  // Ids grow, so the map's first entry is the oldest window still alive.
  return windows_.begin()->second->Dpi();
}

ButtonId Win32Backend::CreateButton(WindowId window, const TRect& bounds, const std::string& caption,
                                    const FontSpec& font, bool focused) {
  ClientWindow& parent = Find(window);
  // Needed before the control, which carries it as its Windows control id: 3 becomes 103, and
  // ButtonIdOf subtracts the 100 again.
  const ButtonId id = nextId_++;
  auto control = std::make_unique<PushButton>(parent.Handle(), id, bounds, caption, font, focused);
  // Read before the move below empties control.
  const HWND handle = control->Handle();
  buttons_[id] = Button{window, std::move(control)};
  if (focused) parent.SetFocusChild(handle);
  return id;
}

void Win32Backend::SetButtonBounds(ButtonId button, const TRect& bounds) {
  FindButton(button).control->SetBounds(bounds);
}

void Win32Backend::SetButtonCaption(ButtonId button, const std::string& caption) {
  FindButton(button).control->SetCaption(caption);
}

void Win32Backend::DestroyButton(ButtonId button) {
  FindButton(button);  // raises for a handle that names no button
  EraseButton(buttons_.find(button));
}

void Win32Backend::EraseButton(std::map<ButtonId, Button>::iterator button) {
  // Must precede the erase, which destroys the HWND passed here.
  Find(button->second.window).ForgetChild(button->second.control->Handle());
  buttons_.erase(button);
}

void Win32Backend::Run() { loop_.Run(); }

void Win32Backend::Quit() { loop_.Quit(); }

void Win32Backend::ShowErrorBox(const std::string& caption, const std::string& text) {
  HWND owner = nullptr;
  for (const auto& [id, window] : windows_) {
    if (window->Visible()) {
      owner = window->Handle();
      break;
    }
  }
  // Qualified because the member of the same name hides the free function.
  win32::ShowErrorBox(owner, caption, text);
}

void Win32Backend::ReadScreen(const TRect& r, PixelBuffer& dst) { ReadScreenPixels(r, dst); }

int Win32Backend::BitsPerPixel() const { return ScreenBitsPerPixel(); }

}  // namespace backend::win32
