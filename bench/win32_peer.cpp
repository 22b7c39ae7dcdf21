// The Windows peer of the demo: the same window written by hand against Win32 and GDI, as a
// Windows developer writes it without a class library. One window (caption, place, client
// size 690 x 601 scaled to the density it starts at, the button face colour), a memory DC as
// the back buffer, the background drawn with BitBlt and the foreground and its wrap copies with
// TransparentBlt (white see-through), clipped to the background where the foreground overlaps
// it; a native Merge BUTTON in the form's font, focused. A move with the left button held
// moves the foreground (stopped at the client area's edges) and invalidates the four layers'
// bounds before and after; WM_PAINT redraws the invalid area in the back buffer and copies it
// to the window. It carries the demo's manifest (per-monitor DPI aware, common controls 6).
// bench/win32_bench.py starts it under Wine beside quenmark-demo.exe and drives both alike.
//   win32_peer.exe   (in a folder holding back.bmp and fore.bmp)
#include <windows.h>
// commctrl.h takes its types from windows.h.
#include <commctrl.h>

#include <array>

namespace {

constexpr int kDesignedDpi = 96;
constexpr SIZE kDesignedClient{690, 601};
// The Merge button's designed bounds and the form font's character height, at 96 dpi.
constexpr RECT kDesignedButton{560, 552, 560 + 121, 552 + 41};
constexpr int kDesignedFontHeight = 11;
constexpr POINT kWindowAt{192, 107};
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr COLORREF kSeeThrough = RGB(255, 255, 255);
constexpr int kMergeId = 100;

// One axis of a drag step: where a span of `length` moved to `proposed` starts, flush with
// the client edge it would pass, and whether it straddles the background's leading edge (-1),
// its trailing edge (1), lies within (0) or neither (2, also when stopped).
struct Axis {
  int start;
  int state;
};
Axis Step(int proposed, int length, int client, int back, int backLength) {
  if (proposed < 0) return {0, 2};
  if (proposed + length > client) return {client - length, 2};
  const int end = proposed + length, backEnd = back + backLength;
  if (proposed < back && back < end) return {proposed, -1};
  if (proposed < backEnd && backEnd < end) return {proposed, 1};
  if (proposed < back || end > backEnd) return {proposed, 2};
  return {proposed, 0};
}

struct Picture {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  SIZE size{};
};

struct Demo {
  SIZE client{};
  HDC buffer = nullptr;  // the back buffer, the client area's size
  Picture back;
  Picture fore;
  POINT backAt{};
  POINT foreAt{};
  POINT grab{};
  bool dragging = false;
  int h = 0;
  int v = 0;
  HWND merge = nullptr;
  HFONT font = nullptr;
};

Demo demo;

bool LoadPicture(const wchar_t* file, HDC screen, Picture& picture) {
  picture.bitmap =
      static_cast<HBITMAP>(LoadImageW(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!picture.bitmap) return false;
  BITMAP info;
  GetObjectW(picture.bitmap, sizeof info, &info);
  picture.size = SIZE{info.bmWidth, info.bmHeight};
  picture.dc = CreateCompatibleDC(screen);
  SelectObject(picture.dc, picture.bitmap);
  return true;
}

// The foreground and its horizontal, vertical and diagonal wrap copies, one background width
// and/or height away on the far side of the background; an empty rectangle for a copy that
// has no place.
std::array<RECT, 4> Layers() {
  const bool hWraps = demo.h == -1 || demo.h == 1, vWraps = demo.v == -1 || demo.v == 1;
  const int dx = demo.h == -1 ? demo.back.size.cx : -demo.back.size.cx;
  const int dy = demo.v == -1 ? demo.back.size.cy : -demo.back.size.cy;
  const auto at = [](bool placed, int x, int y) {
    return placed ? RECT{x, y, x + demo.fore.size.cx, y + demo.fore.size.cy} : RECT{};
  };
  const int x = demo.foreAt.x, y = demo.foreAt.y;
  return {at(true, x, y), at(hWraps && demo.v != 2, x + dx, y), at(vWraps && demo.h != 2, x, y + dy),
          at(hWraps && vWraps, x + dx, y + dy)};
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  const RECT& area = ps.rcPaint;
  SelectClipRgn(demo.buffer, nullptr);
  IntersectClipRect(demo.buffer, area.left, area.top, area.right, area.bottom);
  FillRect(demo.buffer, &area, GetSysColorBrush(COLOR_BTNFACE));
  BitBlt(demo.buffer, demo.backAt.x, demo.backAt.y, demo.back.size.cx, demo.back.size.cy, demo.back.dc, 0, 0, SRCCOPY);
  const RECT back{demo.backAt.x, demo.backAt.y, demo.backAt.x + demo.back.size.cx, demo.backAt.y + demo.back.size.cy};
  const std::array<RECT, 4> layers = Layers();
  RECT overlap;
  // Apart from the background the foreground shows whole; over it, only what lies on it.
  if (IntersectRect(&overlap, &layers[0], &back))
    IntersectClipRect(demo.buffer, back.left, back.top, back.right, back.bottom);
  for (const RECT& layer : layers) {
    if (IsRectEmpty(&layer) || !RectVisible(demo.buffer, &layer)) continue;
    TransparentBlt(demo.buffer, layer.left, layer.top, demo.fore.size.cx, demo.fore.size.cy, demo.fore.dc, 0, 0,
                   demo.fore.size.cx, demo.fore.size.cy, kSeeThrough);
  }
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, demo.buffer, area.left, area.top,
         SRCCOPY);
  EndPaint(hwnd, &ps);
}

void Invalidate(HWND hwnd, const std::array<RECT, 4>& layers) {
  for (const RECT& r : layers)
    if (!IsRectEmpty(&r)) InvalidateRect(hwnd, &r, FALSE);
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT fore = Layers()[0];
      if (!PtInRect(&fore, at)) return 0;
      demo.dragging = true;
      demo.grab = POINT{at.x - demo.foreAt.x, at.y - demo.foreAt.y};
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!demo.dragging || !(wParam & MK_LBUTTON)) return 0;
      const int x = static_cast<short>(LOWORD(lParam)) - demo.grab.x;
      const int y = static_cast<short>(HIWORD(lParam)) - demo.grab.y;
      Invalidate(hwnd, Layers());
      const Axis h = Step(x, demo.fore.size.cx, demo.client.cx, demo.backAt.x, demo.back.size.cx);
      const Axis v = Step(y, demo.fore.size.cy, demo.client.cy, demo.backAt.y, demo.back.size.cy);
      demo.foreAt = POINT{h.start, v.start};
      demo.h = h.state;
      demo.v = v.state;
      Invalidate(hwnd, Layers());
      return 0;
    }
    case WM_LBUTTONUP:
      demo.dragging = false;
      ReleaseCapture();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills every pixel from the back buffer
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  const int dpi = static_cast<int>(GetDpiForSystem());
  const auto scaled = [dpi](int v) { return MulDiv(v, dpi, kDesignedDpi); };
  demo.client = SIZE{scaled(kDesignedClient.cx), scaled(kDesignedClient.cy)};

  const HDC screen = GetDC(nullptr);
  if (!LoadPicture(L"back.bmp", screen, demo.back) || !LoadPicture(L"fore.bmp", screen, demo.fore)) {
    ReleaseDC(nullptr, screen);
    MessageBoxW(nullptr, L"back.bmp and fore.bmp must be readable here.", L"Quenmark Demo", MB_ICONERROR);
    return 1;
  }
  demo.buffer = CreateCompatibleDC(screen);
  SelectObject(demo.buffer, CreateCompatibleBitmap(screen, demo.client.cx, demo.client.cy));
  ReleaseDC(nullptr, screen);
  demo.backAt = POINT{(demo.client.cx - demo.back.size.cx) / 2, (demo.client.cy - demo.back.size.cy) / 2};
  demo.foreAt = POINT{demo.backAt.x + demo.back.size.cx + 10, demo.backAt.y};

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"QuenmarkPeer";
  RegisterClassExW(&wc);
  RECT frame{0, 0, demo.client.cx, demo.client.cy};
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, static_cast<UINT>(dpi));
  const HWND hwnd =
      CreateWindowExW(0, wc.lpszClassName, L"Quenmark Demo", kStyle, kWindowAt.x, kWindowAt.y, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);

  // The form's font: the system's sans serif user interface face at the form's height.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  demo.font = CreateFontW(-scaled(kDesignedFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                          metrics.lfMessageFont.lfFaceName);
  demo.merge = CreateWindowExW(0, L"BUTTON", L"Merge", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                               scaled(kDesignedButton.left), scaled(kDesignedButton.top),
                               scaled(kDesignedButton.right - kDesignedButton.left),
                               scaled(kDesignedButton.bottom - kDesignedButton.top), hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMergeId)), instance, nullptr);
  SendMessageW(demo.merge, WM_SETFONT, reinterpret_cast<WPARAM>(demo.font), FALSE);

  ShowWindow(hwnd, show);
  SetFocus(demo.merge);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteObject(demo.font);
  return static_cast<int>(msg.wParam);
}
