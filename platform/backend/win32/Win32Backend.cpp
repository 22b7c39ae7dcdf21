#include "backend/win32/Win32Backend.h"

#include <iterator>
#include <utility>

#include "backend/HandleLookup.h"
#include "backend/win32/ClientWindow.h"
#include "backend/win32/ErrorBox.h"
#include "backend/win32/NativeButton.h"
#include "backend/win32/NativeDpi.h"
#include "backend/win32/NativeScreen.h"
#include "backend/win32/Utf16.h"

namespace backend::win32 {

namespace {

NativeRect ToNative(const TRect& r) { return NativeRect{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

Win32Backend::Win32Backend() = default;

Win32Backend::~Win32Backend() {
  buttons_.clear();
  windows_.clear();
}

ClientWindow& Win32Backend::Find(WindowId window) const { return *FindHandle(windows_, window); }

Win32Backend::Button& Win32Backend::FindButton(ButtonId button) { return FindHandle(buttons_, button); }

WindowId Win32Backend::CreateWindow(const WindowSpec& spec, WindowListener* listener) {
  // The form has laid itself out for the density PixelsPerInch gives now.
  auto window = std::make_unique<ClientWindow>(*this, spec, listener, PixelsPerInch(), loop_);
  const WindowId id = nextId_++;
  windows_[id] = std::move(window);
  return id;
}

void Win32Backend::DestroyWindow(WindowId window) {
  Find(window);  // raises for a handle that names no window
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    const auto next = std::next(it);
    if (it->second.window == window) EraseButton(it);
    it = next;
  }
  windows_.erase(window);
}

void Win32Backend::ShowWindow(WindowId window) { Find(window).Native().Show(); }

void Win32Backend::SetCaption(WindowId window, const std::string& caption) {
  Find(window).Native().SetCaption(Utf16(caption));
}

void Win32Backend::SetClientSize(WindowId window, int width, int height) { Find(window).SetClientSize(width, height); }

void Win32Backend::Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) {
  Find(window).Present(painter, dirty);
}

TPoint Win32Backend::ClientToScreen(WindowId window, TPoint client) {
  const NativePoint origin = Find(window).Native().ClientOrigin();
  return TPoint(origin.x + client.x, origin.y + client.y);
}

int Win32Backend::PixelsPerInch() const {
  if (windows_.empty()) return SystemDpi();
  return windows_.begin()->second->Native().Dpi();
}

ButtonId Win32Backend::CreateButton(WindowId window, const TRect& bounds, const std::string& caption,
                                    const FontSpec& font, bool focused) {
  NativeWindow& parent = Find(window).Native();
  const ButtonId id = nextId_++;
  // The font height is in device pixels already: the form scaled it with its layout. Its
  // colour stays the theme's: a themed push button draws its text in the theme's colour.
  auto native = std::make_unique<NativeButton>(parent.Handle(), id, ToNative(bounds), Utf16(caption),
                                               NativeFont{Utf16(font.name), font.height}, focused);
  const NativeHandle handle = native->Handle();
  buttons_[id] = Button{window, std::move(native)};
  if (focused) parent.SetFocusChild(handle);
  return id;
}

void Win32Backend::SetButtonBounds(ButtonId button, const TRect& bounds) {
  FindButton(button).native->SetBounds(ToNative(bounds));
}

void Win32Backend::SetButtonCaption(ButtonId button, const std::string& caption) {
  FindButton(button).native->SetCaption(Utf16(caption));
}

void Win32Backend::DestroyButton(ButtonId button) {
  FindButton(button);  // raises for a handle that names no button
  EraseButton(buttons_.find(button));
}

void Win32Backend::EraseButton(std::map<ButtonId, Button>::iterator button) {
  Find(button->second.window).Native().ForgetChild(button->second.native->Handle());
  buttons_.erase(button);
}

std::optional<ButtonId> Win32Backend::ButtonOf(NativeHandle handle) const {
  for (const auto& [id, button] : buttons_) {
    if (button.native->Handle() == handle) return id;
  }
  return std::nullopt;
}

void Win32Backend::Run() { loop_.Run(); }

void Win32Backend::Quit() { loop_.Quit(); }

void Win32Backend::ShowErrorBox(const std::string& caption, const std::string& text) {
  NativeHandle owner = nullptr;
  for (const auto& [id, window] : windows_) {
    if (window->Native().Visible()) {
      owner = window->Native().Handle();
      break;
    }
  }
  win32::ShowErrorBox(owner, Utf16(caption), Utf16(text));
}

void Win32Backend::ReadScreen(const TRect& r, PixelBuffer& dst) {
  if (dst.Empty()) return;
  win32::ReadScreen(r.Left, r.Top, dst.Width(), dst.Height(), dst.Row(0), dst.Stride());
}

int Win32Backend::BitsPerPixel() const { return ScreenBitsPerPixel(); }

}  // namespace backend::win32
