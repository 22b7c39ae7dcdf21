// Reads a message box from outside, as a UI-automation tool does, for the Wine end-to-end
// scripts: finds a shown top-level dialog (window class #32770), optionally of a given program
// or caption, and prints what a person sees in it, one "key: value" line each, in UTF-8:
//
//   found: yes | no
//   process: quenmark-demo.exe       the image file name of the process that owns the box
//   caption: quenmark-demo
//   window: 539 459 201 105          the window's screen left and top, width and height
//   client: 542 481 195 80           the same of its client area
//   text: Cannot open file back.bmp. the static text (dialog item 0xFFFF); line breaks as \n
//   icon: error | warning | information | question | none | unknown
//   icon-read-by: handle | picture   how the icon was told apart (see ReadIcon)
//   buttons: OK                      the push buttons' captions, left to right, '|' between
//   pressed: OK                      with --press: OK was pressed and the box is gone
//
// Usage: box_reader [--process NAME.exe] [--caption TEXT] [--class NAME] [--timeout SECONDS]
//                   [--press]
// Waits up to --timeout seconds (default 20) for such a box and for its icon to be drawn.
// --class reads a top-level window of another class instead ("*": any), such as a program's
// main window by its caption; the lines after "client" then say what its children show.
// Exit status: 0 when a box was read (and, with --press, closed), 1 when none came, 3 when
// pressing OK did not close it, 2 for a wrong command line.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Filter {
  std::wstring process;                  // image file name, compared without case; empty for any
  std::wstring caption;                  // exact caption; empty for any
  std::wstring windowClass = L"#32770";  // "*" for any
};

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// One line of output: a line break inside value is written as \n, so every key keeps one line.
void Print(const char* key, const std::wstring& value) {
  std::wstring flat;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == L'\r' && i + 1 < value.size() && value[i + 1] == L'\n') continue;
    if (value[i] == L'\r' || value[i] == L'\n') {
      flat += L"\\n";
    } else {
      flat += value[i];
    }
  }
  std::printf("%s: %s\n", key, Utf8(flat).c_str());
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The image file name (no folder) of the process that owns window, or "" when it cannot be read.
std::wstring ProcessName(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return {};
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const BOOL read = QueryFullProcessImageNameW(process, 0, path, &size);
  CloseHandle(process);
  if (!read) return {};
  const std::wstring full(path, size);
  const std::size_t slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

struct Search {
  const Filter* filter;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM data) {
  Search& search = *reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  if (search.filter->windowClass != L"*" && ClassName(window) != search.filter->windowClass) return TRUE;
  if (!search.filter->caption.empty() && WindowText(window) != search.filter->caption) return TRUE;
  if (!search.filter->process.empty() && lstrcmpiW(ProcessName(window).c_str(), search.filter->process.c_str()) != 0)
    return TRUE;
  search.found = window;
  return FALSE;
}

HWND FindBox(const Filter& filter) {
  Search search{&filter, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND box) {
  std::vector<HWND> children;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The static control that shows the box's icon: id 0x14 on Windows, 0x440 in Wine's template;
// either way a shown Static of style SS_ICON (Wine hides it in a box without an icon).
HWND IconControl(HWND box) {
  for (HWND child : Children(box)) {
    if (lstrcmpiW(ClassName(child).c_str(), L"Static") == 0 && IsWindowVisible(child) &&
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      return child;
  }
  return nullptr;
}

struct StockIcon {
  const wchar_t* name;
  LPCWSTR id;
};

// IDI_HAND is IDI_ERROR, IDI_EXCLAMATION IDI_WARNING, IDI_ASTERISK IDI_INFORMATION.
const StockIcon kStockIcons[] = {
    {L"error", IDI_ERROR}, {L"warning", IDI_WARNING}, {L"information", IDI_INFORMATION}, {L"question", IDI_QUESTION}};

// A rectangle of pixels as 32-bit 0x00RRGGBB values, top row first.
class Pixels {
 public:
  Pixels(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  ~Pixels() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }

  HDC dc() const { return dc_; }
  DWORD at(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] &
           0xFFFFFFu;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
};

bool Close(DWORD a, DWORD b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
  }
  return true;
}

// How many of the pixels the icon control shows on the screen differ from icon drawn the same
// size over the control's background (its top-left pixel, which every stock icon leaves clear).
int PixelsDiffering(const Pixels& shown, HICON icon) {
  const Pixels drawn(shown.width(), shown.height());
  const HBRUSH background = CreateSolidBrush(
      RGB(GetBValue(shown.at(0, 0)), GetGValue(shown.at(0, 0)), GetRValue(shown.at(0, 0))));  // 0x00RRGGBB to COLORREF
  const RECT all = {0, 0, shown.width(), shown.height()};
  FillRect(drawn.dc(), &all, background);
  DeleteObject(background);
  DrawIconEx(drawn.dc(), 0, 0, icon, shown.width(), shown.height(), 0, nullptr, DI_NORMAL);
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) differing += Close(shown.at(x, y), drawn.at(x, y)) ? 0 : 1;
  }
  return differing;
}

struct IconReading {
  std::wstring icon;  // a kStockIcons name, "none" or "unknown"
  std::wstring by;    // "handle" or "picture"; empty when there is no icon to tell
};

// Which stock icon the box shows. On Windows the stock icons are shared by every process, so the
// handle the control holds (STM_GETICON) is the one LoadIcon gives here. Wine loads them anew
// in each process, and another process's icon handle cannot be drawn or read here; there the
// control's pixels on the screen are compared with each stock icon drawn at the control's size:
// the icon is the one that differs in fewest pixels, provided that is under 2 % of them.
IconReading ReadIcon(HWND box) {
  const HWND control = IconControl(box);
  if (!control) return {L"none", L""};
  const auto shown = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
  if (!shown) return {L"none", L""};
  for (const StockIcon& stock : kStockIcons) {
    if (shown == LoadIconW(nullptr, stock.id)) return {stock.name, L"handle"};
  }
  RECT place = {};
  GetWindowRect(control, &place);
  const Pixels screen(place.right - place.left, place.bottom - place.top);
  if (screen.width() <= 0 || screen.height() <= 0) return {L"unknown", L"picture"};
  const HDC desktop = GetDC(nullptr);
  BitBlt(screen.dc(), 0, 0, screen.width(), screen.height(), desktop, place.left, place.top, SRCCOPY);
  ReleaseDC(nullptr, desktop);
  const StockIcon* best = nullptr;
  int fewest = screen.width() * screen.height();
  for (const StockIcon& stock : kStockIcons) {
    const int differing = PixelsDiffering(screen, LoadIconW(nullptr, stock.id));
    if (differing < fewest) {
      fewest = differing;
      best = &stock;
    }
  }
  if (best && fewest * 50 < screen.width() * screen.height()) return {best->name, L"picture"};
  return {L"unknown", L"picture"};
}

// The push buttons' captions, left to right.
std::wstring Buttons(HWND box) {
  std::vector<std::pair<LONG, std::wstring>> buttons;
  for (HWND child : Children(box)) {
    const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    if (lstrcmpiW(ClassName(child).c_str(), L"Button") != 0 || !IsWindowVisible(child)) continue;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
    RECT place = {};
    GetWindowRect(child, &place);
    buttons.emplace_back(place.left, WindowText(child));
  }
  std::sort(buttons.begin(), buttons.end());
  std::wstring list;
  for (const auto& [left, caption] : buttons) list += (list.empty() ? L"" : L"|") + caption;
  return list;
}

// Presses the box's OK button as a click would (BM_CLICK) and waits until the box is gone.
bool PressOk(HWND box, DWORD timeoutMs) {
  const HWND ok = GetDlgItem(box, IDOK);
  if (!ok) return false;
  DWORD_PTR result = 0;
  SendMessageTimeoutW(ok, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result);
  const DWORD start = GetTickCount();
  while (IsWindow(box) && IsWindowVisible(box)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

int Usage() {
  std::fputs("usage: box_reader [--process NAME.exe] [--caption TEXT] [--class NAME] [--timeout SECONDS] [--press]\n",
             stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Places and sizes in screen pixels: a program unaware of densities is given them scaled to
  // 96 dpi, by Windows and by Wine 10 alike.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  Filter filter;
  double timeout = 20;
  bool press = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"--press") {
      press = true;
    } else if (i + 1 < argc && option == L"--process") {
      filter.process = argv[++i];
    } else if (i + 1 < argc && option == L"--caption") {
      filter.caption = argv[++i];
    } else if (i + 1 < argc && option == L"--class") {
      filter.windowClass = argv[++i];
    } else if (i + 1 < argc && option == L"--timeout") {
      timeout = _wtof(argv[++i]);
    } else {
      return Usage();
    }
  }
  const auto timeoutMs = static_cast<DWORD>(timeout * 1000);
  const DWORD start = GetTickCount();
  const auto timeLeft = [&] { return GetTickCount() - start < timeoutMs; };

  HWND box = FindBox(filter);
  while (!box && timeLeft()) {
    Sleep(50);
    box = FindBox(filter);
  }
  if (!box) {
    std::puts("found: no");
    return 1;
  }
  // A box just shown may not have drawn its icon yet: read it again until it is told apart.
  IconReading icon = ReadIcon(box);
  while (icon.icon == L"unknown" && timeLeft()) {
    Sleep(50);
    icon = ReadIcon(box);
  }
  Print("found", L"yes");
  Print("process", ProcessName(box));
  Print("caption", WindowText(box));
  RECT outer = {};
  GetWindowRect(box, &outer);
  Print("window", std::to_wstring(outer.left) + L" " + std::to_wstring(outer.top) + L" " +
                      std::to_wstring(outer.right - outer.left) + L" " + std::to_wstring(outer.bottom - outer.top));
  RECT client = {};
  GetClientRect(box, &client);
  POINT origin = {0, 0};
  ClientToScreen(box, &origin);
  Print("client", std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y) + L" " + std::to_wstring(client.right) +
                      L" " + std::to_wstring(client.bottom));
  wchar_t text[4096] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 4096);
  Print("text", text);
  Print("icon", icon.icon);
  if (!icon.by.empty()) Print("icon-read-by", icon.by);
  Print("buttons", Buttons(box));
  if (press) {
    if (!PressOk(box, 10000)) {
      std::fflush(stdout);
      std::fputs("box_reader: pressing OK did not close the box\n", stderr);
      return 3;
    }
    Print("pressed", L"OK");
  }
  std::fflush(stdout);
  return 0;
}
