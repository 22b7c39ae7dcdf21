#include "backend/win32/NativeWindow.h"

#include <windows.h>
#include <windowsx.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <exception>
#include <iterator>
#include <string>

#include "backend/win32/MessageLoop.h"
#include "backend/win32/NativeDpi.h"
#include "base/Exception.h"

namespace backend::win32 {

namespace {

constexpr wchar_t kClassName[] = L"QuenmarkClientWindow";

// Posted by Show: the window, placed on its monitor by then, checks the density it shows at.
constexpr UINT kCheckDpi = WM_APP + 1;

HWND Hwnd(NativeHandle handle) { return static_cast<HWND>(handle); }

DWORD StyleOf(const NativeWindowSpec& spec) {
  // The client image is painted around the buttons, never over them.
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!spec.fixedSize) style |= WS_THICKFRAME;
  if (spec.minimizeBox) style |= WS_MINIMIZEBOX;
  if (spec.maximizeBox) style |= WS_MAXIMIZEBOX;
  return style;
}

NativeMouse MouseOf(UINT message, WPARAM wParam, LPARAM lParam) {
  using Action = NativeMouse::Action;
  using Button = NativeMouse::Button;
  NativeMouse mouse;
  switch (message) {
    case WM_LBUTTONDBLCLK:
      mouse.doubleClick = true;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      mouse.action = Action::Press;
      mouse.button = Button::Left;
      break;
    case WM_RBUTTONDBLCLK:
      mouse.doubleClick = true;
      [[fallthrough]];
    case WM_RBUTTONDOWN:
      mouse.action = Action::Press;
      mouse.button = Button::Right;
      break;
    case WM_MBUTTONDBLCLK:
      mouse.doubleClick = true;
      [[fallthrough]];
    case WM_MBUTTONDOWN:
      mouse.action = Action::Press;
      mouse.button = Button::Middle;
      break;
    case WM_LBUTTONUP:
      mouse.action = Action::Release;
      mouse.button = Button::Left;
      break;
    case WM_RBUTTONUP:
      mouse.action = Action::Release;
      mouse.button = Button::Right;
      break;
    case WM_MBUTTONUP:
      mouse.action = Action::Release;
      mouse.button = Button::Middle;
      break;
    default:
      break;
  }
  // The message's key state is the state after the event: a press includes its button, a
  // release no longer does.
  mouse.leftHeld = (wParam & MK_LBUTTON) != 0;
  mouse.rightHeld = (wParam & MK_RBUTTON) != 0;
  mouse.middleHeld = (wParam & MK_MBUTTON) != 0;
  mouse.shift = (wParam & MK_SHIFT) != 0;
  mouse.ctrl = (wParam & MK_CONTROL) != 0;
  mouse.alt = GetKeyState(VK_MENU) < 0;
  // Signed: with the capture held, points left of or above the client area are negative.
  mouse.x = GET_X_LPARAM(lParam);
  mouse.y = GET_Y_LPARAM(lParam);
  return mouse;
}

bool SamePlaceAndState(const NativeMouse& a, const NativeMouse& b) {
  return a.x == b.x && a.y == b.y && a.leftHeld == b.leftHeld && a.rightHeld == b.rightHeld &&
         a.middleHeld == b.middleHeld && a.shift == b.shift && a.ctrl == b.ctrl && a.alt == b.alt;
}

// A solid brush of colour 0xRRGGBB, deleted when it goes.
class SolidBrush {
 public:
  explicit SolidBrush(std::uint32_t rgb)
      : brush_(CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF))) {}
  ~SolidBrush() {
    if (brush_) DeleteObject(brush_);
  }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH Get() const { return brush_; }

 private:
  const HBRUSH brush_;
};

}  // namespace

// The window class every NativeWindow has, and its window procedure.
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
    // window loads: under Wine a start shows the window a fifth sooner. Keys still reach the
    // controls as key messages.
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
      auto* const created = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      created->handle_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* const window = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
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

NativeWindow::NativeWindow(const NativeWindowSpec& spec, WindowEvents& events, MessageLoop& loop)
    : events_(events), loop_(loop), style_(StyleOf(spec)), background_(spec.background), layoutDpi_(spec.dpi) {
  const NativeRect frame = FrameAround(NativeRect{0, 0, spec.clientWidth, spec.clientHeight}, style_, 0, layoutDpi_);
  const HWND hwnd = CreateWindowExW(0, WindowClass::Name(), spec.caption.c_str(), style_, spec.outerLeft, spec.outerTop,
                                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), this);
  if (!hwnd) throw Exception("Cannot create a window (error " + std::to_string(GetLastError()) + ")");
  handle_ = hwnd;
}

NativeWindow::~NativeWindow() {
  // The messages destruction brings (WM_DESTROY, WM_NCDESTROY) go to DefWindowProcW.
  SetWindowLongPtrW(Hwnd(handle_), GWLP_USERDATA, 0);
  DestroyWindow(Hwnd(handle_));
}

bool NativeWindow::Visible() const { return IsWindowVisible(Hwnd(handle_)) != FALSE; }

void NativeWindow::Show() {
  const HWND hwnd = Hwnd(handle_);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  if (focusChild_) SetFocus(Hwnd(focusChild_));
  UpdateWindow(hwnd);
  PostMessageW(hwnd, kCheckDpi, 0, 0);
}

void NativeWindow::SetCaption(const std::wstring& caption) { SetWindowTextW(Hwnd(handle_), caption.c_str()); }

void NativeWindow::SetClientSize(int width, int height) {
  const NativeRect frame = FrameAround(NativeRect{0, 0, width, height}, style_, 0, Dpi());
  SetWindowPos(Hwnd(handle_), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

NativePoint NativeWindow::ClientOrigin() const {
  POINT origin{0, 0};
  ClientToScreen(Hwnd(handle_), &origin);
  return NativePoint{origin.x, origin.y};
}

int NativeWindow::Dpi() const { return WindowDpi(handle_); }

void NativeWindow::Present(const NativeImage& image, const std::vector<NativeRect>& dirty) {
  image_ = image;
  const HWND hwnd = Hwnd(handle_);
  if (!IsWindowVisible(hwnd)) return;
  for (const NativeRect& r : dirty) {
    const RECT area{r.left, r.top, r.right, r.bottom};
    InvalidateRect(hwnd, &area, FALSE);
  }
  // Painted now, not when the queue next runs dry.
  UpdateWindow(hwnd);
}

void NativeWindow::SetFocusChild(NativeHandle child) {
  focusChild_ = child;
  const HWND hwnd = Hwnd(handle_);
  if (GetActiveWindow() == hwnd) SetFocus(Hwnd(child));
}

void NativeWindow::ForgetChild(NativeHandle child) {
  if (focusChild_ == child) focusChild_ = nullptr;
}

bool NativeWindow::TakeDpi(int dpi) {
  if (dpi <= 0 || dpi == layoutDpi_) return false;
  layoutDpi_ = dpi;
  return true;
}

void NativeWindow::Paint() {
  const HWND hwnd = Hwnd(handle_);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return;
  const RECT& area = paint.rcPaint;
  const int width = image_.pixels ? image_.width : 0;
  const int height = image_.pixels ? image_.height : 0;
  const int left = std::max<int>(area.left, 0);
  const int top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, width);
  const int bottom = std::min<int>(area.bottom, height);
  if (right > left && bottom > top) {
    // The rows top to bottom as a top-down DIB of their own, copied one to one.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* const rows = image_.pixels + static_cast<std::size_t>(top) * static_cast<std::size_t>(width);
    StretchDIBits(dc, left, top, right - left, bottom - top, left, 0, right - left, bottom - top, rows, &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  // The client area beyond the image (grown before the next Present) shows the background.
  if (area.right > width || area.bottom > height) {
    const SolidBrush brush(background_);
    if (area.right > width) {
      const RECT beside{std::max<LONG>(area.left, width), area.top, area.right, area.bottom};
      FillRect(dc, &beside, brush.Get());
    }
    if (area.bottom > height) {
      const RECT below{area.left, std::max<LONG>(area.top, height), std::min<LONG>(area.right, width), area.bottom};
      if (below.right > below.left) FillRect(dc, &below, brush.Get());
    }
  }
  EndPaint(hwnd, &paint);
}

bool NativeWindow::Mouse(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const NativeMouse mouse = MouseOf(message, wParam, lParam);
  // Windows also sends moves where nothing moved (a window shown or hidden under the pointer,
  // the capture taken or given back); a drag handler would take them for steps.
  if (mouse.action == NativeMouse::Action::Move && SamePlaceAndState(mouse, lastMouse_)) return false;
  lastMouse_ = mouse;
  // The window keeps getting the mouse while a button is held, wherever the pointer goes.
  // Should Windows take the capture away (WM_CAPTURECHANGED: another window took it, or the
  // window lost the activation), no release follows: the next event's held buttons tell.
  const HWND hwnd = Hwnd(handle_);
  const bool held = mouse.leftHeld || mouse.rightHeld || mouse.middleHeld;
  if (mouse.action == NativeMouse::Action::Press && GetCapture() != hwnd) SetCapture(hwnd);
  if (mouse.action == NativeMouse::Action::Release && !held && GetCapture() == hwnd) ReleaseCapture();
  // Last: the owner may destroy the window.
  if (!loop_.Failed()) events_.Mouse(mouse);
  return true;
}

std::intptr_t NativeWindow::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Each case that tells the owner does so last and returns a constant: the owner may destroy
  // the window, and this with it.
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      Mouse(message, wParam, lParam);
      return 0;
    case WM_COMMAND: {
      // BN_CLICKED from a push button of ours: a mouse click, Space, or Enter through
      // IsDialogMessageW.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) != BN_CLICKED || !control || GetParent(control) != Hwnd(handle_)) break;
      if (!loop_.Failed()) events_.ButtonClicked(control);
      return 0;
    }
    case WM_CLOSE:
      // The owner decides whether and how the window closes.
      if (!loop_.Failed()) events_.CloseRequested();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of another density: placed where Windows suggests, then laid out
      // again by the owner, which sets the client size the new layout needs.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Hwnd(handle_), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      const int dpi = LOWORD(wParam);
      if (TakeDpi(dpi) && !loop_.Failed()) events_.DpiChanged(dpi);
      return 0;
    }
    case kCheckDpi: {
      // Shown on a monitor of another density than the one the layout was made for: Windows
      // sends no WM_DPICHANGED for where a window starts.
      const int dpi = Dpi();
      if (TakeDpi(dpi) && !loop_.Failed()) events_.DpiChanged(dpi);
      return 0;
    }
    case WM_ACTIVATE:
      // The focus leaves with the activation; it comes back to the child that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Hwnd(handle_), focus)) focusChild_ = focus;
      }
      break;
    case WM_SETFOCUS:
      if (focusChild_ && IsWindow(Hwnd(focusChild_))) {
        SetFocus(Hwnd(focusChild_));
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
  return DefWindowProcW(Hwnd(handle_), message, wParam, lParam);
}

bool IsClientWindow(NativeHandle window) {
  wchar_t name[std::size(kClassName) + 1] = {};
  return GetClassNameW(Hwnd(window), name, static_cast<int>(std::size(name))) > 0 && std::wcscmp(name, kClassName) == 0;
}

}  // namespace backend::win32
