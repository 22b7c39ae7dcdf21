#include "backend/win32/ClientWindow.h"

#include <windowsx.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <exception>
#include <iterator>
#include <string>

#include "backend/ClientImage.h"
#include "backend/win32/Dpi.h"
#include "backend/win32/GdiObject.h"
#include "backend/win32/MessageLoop.h"
#include "backend/win32/PushButton.h"
#include "backend/win32/Utf16.h"
#include "base/Exception.h"

namespace backend::win32 {

namespace {

constexpr wchar_t kClassName[] = L"QuenmarkClientWindow";

// Posted by Show: the window, placed on its monitor by then, checks the density it shows at.
constexpr UINT kCheckDpi = WM_APP + 1;

DWORD StyleOf(const WindowSpec& spec) {
  // The client image is painted around the buttons, never over them.
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!spec.fixedSize) style |= WS_THICKFRAME;
  if (spec.minimizeBox) style |= WS_MINIMIZEBOX;
  if (spec.maximizeBox) style |= WS_MAXIMIZEBOX;
  return style;
}

// The mouse messages, WM_MOUSEMOVE to WM_MBUTTONDBLCLK in order: what each one is.
struct MouseMessage {
  MouseAction action;
  MouseButton button;
  unsigned state;  // kDoubleClick for the second press of a double click
};
constexpr MouseMessage kMouseMessages[] = {
    {MouseAction::Move, MouseButton::None, 0},
    {MouseAction::Press, MouseButton::Left, 0},
    {MouseAction::Release, MouseButton::Left, 0},
    {MouseAction::Press, MouseButton::Left, kDoubleClick},
    {MouseAction::Press, MouseButton::Right, 0},
    {MouseAction::Release, MouseButton::Right, 0},
    {MouseAction::Press, MouseButton::Right, kDoubleClick},
    {MouseAction::Press, MouseButton::Middle, 0},
    {MouseAction::Release, MouseButton::Middle, 0},
    {MouseAction::Press, MouseButton::Middle, kDoubleClick},
};
static_assert(WM_MBUTTONDBLCLK - WM_MOUSEMOVE + 1 == std::size(kMouseMessages));

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

// A mouse message as the listener takes it. The message's key state is the state after the
// event: a press includes its button, a release no longer does.
MouseInput InputOf(UINT message, WPARAM wParam, LPARAM lParam) {
  const MouseMessage& kind = kMouseMessages[message - WM_MOUSEMOVE];
  MouseInput input;
  input.action = kind.action;
  input.button = kind.button;
  input.state = kind.state;
  if (wParam & MK_LBUTTON) input.state |= kLeftHeld;
  if (wParam & MK_RBUTTON) input.state |= kRightHeld;
  if (wParam & MK_MBUTTON) input.state |= kMiddleHeld;
  if (wParam & MK_SHIFT) input.state |= kShift;
  if (wParam & MK_CONTROL) input.state |= kCtrl;
  if (GetKeyState(VK_MENU) < 0) input.state |= kAlt;
  // Signed: with the capture held, points left of or above the client area are negative.
  input.x = GET_X_LPARAM(lParam);
  input.y = GET_Y_LPARAM(lParam);
  return input;
}

bool SamePlaceAndState(const MouseInput& a, const MouseInput& b) {
  return a.x == b.x && a.y == b.y && (a.state & ~kDoubleClick) == (b.state & ~kDoubleClick);
}

// A solid brush of a pixel's colour.
GdiObject<HBRUSH> SolidBrush(Pixel colour) {
  return GdiObject<HBRUSH>(CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF)));
}

}  // namespace

// The window class every ClientWindow has, and its window procedure.
class WindowClass {
 public:
  static const wchar_t* Name() {
    static const ATOM atom = Register();
    return atom ? kClassName : nullptr;
  }

 private:
  static ATOM Register() {
    // Before the program's first window: it takes no typed text, so the input method is off
    // for all its threads. None of them gets the hidden IME window, nor the COM libraries that
    // window loads, which delay the first window. Keys still reach the controls as key messages.
    ImmDisableIME(static_cast<DWORD>(-1));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Double clicks come as WM_xBUTTONDBLCLK in place of the second press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    const ATOM atom = RegisterClassExW(&wc);
    if (!atom) throw Exception("Cannot register the window class (error " + std::to_string(GetLastError()) + ")");
    return atom;
  }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* const created = static_cast<ClientWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      created->handle_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* const window = reinterpret_cast<ClientWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    MessageLoop& loop = window->loop_;
    try {
      return window->OnMessage(message, wParam, lParam);
    } catch (...) {
      // The handler may have destroyed the window: only the loop, which outlives every
      // window, is used here.
      loop.Fail(std::current_exception());
      return 0;
    }
  }
};

ClientWindow::ClientWindow(const WindowSpec& spec, WindowListener* listener, int dpi, MessageLoop& loop)
    : listener_(listener),
      loop_(loop),
      style_(StyleOf(spec)),
      layoutDpi_(dpi),
      clientWidth_(spec.clientWidth),
      clientHeight_(spec.clientHeight) {
  const SIZE frame = FrameSize(spec.clientWidth, spec.clientHeight, style_, layoutDpi_);
  const HWND hwnd =
      CreateWindowExW(0, WindowClass::Name(), Utf16(spec.caption).c_str(), style_, spec.outerLeft, spec.outerTop,
                      frame.cx, frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd) throw Exception("Cannot create a window (error " + std::to_string(GetLastError()) + ")");
  handle_ = hwnd;
}

ClientWindow::~ClientWindow() {
  // The messages destruction brings (WM_DESTROY, WM_NCDESTROY) go to DefWindowProcW.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
}

bool ClientWindow::Visible() const { return IsWindowVisible(handle_) != FALSE; }

void ClientWindow::Show() {
  ShowWindow(handle_, SW_SHOW);
  SetForegroundWindow(handle_);
  if (focusChild_) SetFocus(focusChild_);
  UpdateWindow(handle_);
  PostMessageW(handle_, kCheckDpi, 0, 0);
}

void ClientWindow::SetCaption(const std::string& caption) { SetWindowTextW(handle_, Utf16(caption).c_str()); }

void ClientWindow::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  const SIZE frame = FrameSize(width, height, style_, Dpi());
  SetWindowPos(handle_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TPoint ClientWindow::ClientOrigin() const {
  POINT origin{0, 0};
  ClientToScreen(handle_, &origin);
  return TPoint(origin.x, origin.y);
}

int ClientWindow::Dpi() const { return WindowDpi(handle_); }

void ClientWindow::Present(ClientPainter& painter, const DirtyRegion& dirty) {
  PaintPresented(image_, clientWidth_, clientHeight_, painter, dirty);
  if (!IsWindowVisible(handle_)) return;
  for (const TRect& r : dirty) {
    const RECT area{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(handle_, &area, FALSE);
  }
  // Painted now, not when the queue next runs dry.
  UpdateWindow(handle_);
}

void ClientWindow::SetFocusChild(HWND child) {
  focusChild_ = child;
  if (GetActiveWindow() == handle_) SetFocus(child);
}

void ClientWindow::ForgetChild(HWND child) {
  if (focusChild_ == child) focusChild_ = nullptr;
}

bool ClientWindow::TakeDpi(int dpi) {
  if (dpi <= 0 || dpi == layoutDpi_) return false;
  layoutDpi_ = dpi;
  return true;
}

void ClientWindow::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(handle_, &paint);
  if (!dc) return;
  const RECT& area = paint.rcPaint;
  const int width = image_.Width();
  const int height = image_.Height();
  const int left = std::max<int>(area.left, 0);
  const int top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, width);
  const int bottom = std::min<int>(area.bottom, height);
  if (right > left && bottom > top) {
    // The rows top to bottom as a top-down DIB of their own, copied one to one.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image_.Stride();
    info.bmiHeader.biHeight = -(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const Pixel* const rows = image_.Row(top);
    StretchDIBits(dc, left, top, right - left, bottom - top, left, 0, right - left, bottom - top, rows, &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  // The client area beyond the image (grown before the next Present) shows the background.
  if (area.right > width || area.bottom > height) {
    const GdiObject<HBRUSH> brush = SolidBrush(kUnpaintedColour);
    if (area.right > width) {
      const RECT beside{std::max<LONG>(area.left, width), area.top, area.right, area.bottom};
      FillRect(dc, &beside, brush.Get());
    }
    if (area.bottom > height) {
      const RECT below{area.left, std::max<LONG>(area.top, height), std::min<LONG>(area.right, width), area.bottom};
      if (below.right > below.left) FillRect(dc, &below, brush.Get());
    }
  }
  EndPaint(handle_, &paint);
}

void ClientWindow::Mouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const MouseInput mouse = InputOf(message, wParam, lParam);
  // Windows also sends moves where nothing moved (a window shown or hidden under the pointer,
  // the capture taken or given back); a drag handler would take them for steps.
  if (mouse.action == MouseAction::Move && SamePlaceAndState(mouse, lastMouse_)) return;
  lastMouse_ = mouse;
  // The window keeps getting the mouse while a button is held, wherever the pointer goes.
  // Should Windows take the capture away (WM_CAPTURECHANGED: another window took it, or the
  // window lost the activation), no release follows: the next event's held buttons tell.
  const bool held = (mouse.state & (kLeftHeld | kRightHeld | kMiddleHeld)) != 0;
  if (mouse.action == MouseAction::Press && GetCapture() != handle_) SetCapture(handle_);
  if (mouse.action == MouseAction::Release && !held && GetCapture() == handle_) ReleaseCapture();
  if (!loop_.Failed()) listener_->MouseEvent(mouse);
}

LRESULT ClientWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Each case that tells the listener does so last and returns a constant: the listener may
  // destroy the window, and this with it.
  if (IsMouseMessage(message)) {
    Mouse(message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_COMMAND: {
      // BN_CLICKED from a push button of ours: a mouse click, Space, or Enter through
      // IsDialogMessageW.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) != BN_CLICKED || !control || GetParent(control) != handle_) break;
      if (!loop_.Failed()) listener_->ButtonClicked(ButtonIdOf(control));
      return 0;
    }
    case WM_CLOSE:
      // The listener decides whether and how the window closes.
      if (!loop_.Failed()) listener_->CloseRequested();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of another density: placed where Windows suggests, then laid out
      // again by the listener, which sets the client size the new layout needs.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      const int dpi = LOWORD(wParam);
      if (TakeDpi(dpi) && !loop_.Failed()) listener_->DensityChanged(dpi);
      return 0;
    }
    case kCheckDpi: {
      // Shown on a monitor of another density than the one the layout was made for: Windows
      // sends no WM_DPICHANGED for where a window starts.
      const int dpi = Dpi();
      if (TakeDpi(dpi) && !loop_.Failed()) listener_->DensityChanged(dpi);
      return 0;
    }
    case WM_ACTIVATE:
      // The focus leaves with the activation; it comes back to the child that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus)) focusChild_ = focus;
      }
      break;
    case WM_SETFOCUS:
      if (focusChild_ && IsWindow(focusChild_)) {
        SetFocus(focusChild_);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted by WM_PAINT
    case WM_PAINT:
      Paint();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

bool IsClientWindow(HWND window) {
  wchar_t name[std::size(kClassName) + 1] = {};
  return GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 && std::wcscmp(name, kClassName) == 0;
}

}  // namespace backend::win32
