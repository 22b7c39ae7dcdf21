#include "backend/qt/QtBackend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "backend/HandleLookup.h"
#include "backend/qt/ClientWindow.h"
#include "backend/qt/QtGeometry.h"

// The leak checker's entry point, where one is linked in (the sanitizer build); null elsewhere.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace backend {

namespace {

// Copies an image (any format) onto dst with its top-left at dstOrigin, row by row.
void CopyImage(PixelBuffer& dst, TPoint dstOrigin, const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TRect part;
  if (!IntersectRect(part, Bounds(dstOrigin.x, dstOrigin.y, rgb.width(), rgb.height()), dst.Bounds())) {
    return;
  }
  for (int y = part.Top; y < part.Bottom; ++y) {
    const auto* src = reinterpret_cast<const Pixel*>(rgb.constScanLine(y - dstOrigin.y));
    std::memcpy(dst.Row(y) + part.Left, src + (part.Left - dstOrigin.x),
                static_cast<std::size_t>(part.Width()) * sizeof(Pixel));
  }
}

// The QApplication, made with Qt's own high-DPI scaling off: exact pixels for windows,
// images and the screen read.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qputenv("QT_SCALE_FACTOR", "1");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  auto app = std::make_unique<QApplication>(argc, argv);
  // Closing windows is the forms' business; the loop ends only through Quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return app;
}

// Device pixels per Qt unit before any window is shown. With Qt's scaling off that is 1 on
// X11; Qt's Wayland plugin still paints each window at its output's integer scale (2 on a
// usual HiDPI laptop, and on an output of scale 1.25 or 1.5, which the compositor rounds up
// for it). A compositor's fractional scale comes for each window once it is shown.
double DeviceScale() {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  const double scale = screen ? screen->devicePixelRatio() : 1;
  return scale > 0 ? scale : 1;
}

const ClientWindow& WindowOf(const QPushButton& button) {
  return static_cast<const ClientWindow&>(*button.parentWidget());
}

}  // namespace

QtBackend::QtBackend(int argc, char** argv)
    : argc_(argc), app_(CreateApplication(argc_, argv)), server_(DetectDisplayServer()), scale_(DeviceScale()) {}

QtBackend::~QtBackend() {
  buttons_.clear();
  windows_.clear();
  app_.reset();
}

ClientWindow& QtBackend::Find(WindowId window) const { return *FindHandle(windows_, window); }

QPushButton& QtBackend::FindButton(ButtonId button) const { return *FindHandle(buttons_, button); }

WindowId QtBackend::MakeWindow(const WindowSpec& spec, WindowListener* listener) {
  const WindowId id = nextId_++;
  windows_[id] = std::make_unique<ClientWindow>(*this, spec, listener, scale_);
  return id;
}

void QtBackend::DestroyWindow(WindowId window) {
  ClientWindow& w = Find(window);
  // Hidden before it is deleted: deleting a shown window, Qt 6.4's Wayland plugin frees its
  // title bar and then, taking the keyboard focus from the window, writes into the freed bar.
  w.hide();
  std::erase_if(buttons_, [&](const auto& entry) { return entry.second->parent() == &w; });
  windows_.erase(window);  // deletes the widget and its buttons
}

void QtBackend::ShowWindow(WindowId window) {
  ClientWindow& w = Find(window);
  // A window mapped for the first time already stands above the others (X stacks a new window
  // on top, and a window manager places a new one itself): only one shown again is raised.
  // Raising a new one would cost the start a configure round trip to the X server and another
  // for the position Qt then asks for, before the first paint.
  const bool shownAgain = w.isVisible();
  w.show();
  if (shownAgain) w.raise();
  w.activateWindow();
}

void QtBackend::SetCaption(WindowId window, const std::string& caption) {
  Find(window).setWindowTitle(QString::fromStdString(caption));
}

void QtBackend::SetClientSize(WindowId window, int width, int height) { Find(window).SetClientSize(width, height); }

void QtBackend::Present(WindowId window, ClientPainter& painter, const DirtyRegion& dirty) {
  Find(window).Present(painter, dirty);
}

TPoint QtBackend::ScreenOrigin(const ClientWindow& window) const {
  return ToDevicePoint(window.mapToGlobal(QPoint(0, 0)), window.Scale());
}

TPoint QtBackend::ClientToScreen(WindowId window, TPoint client) {
  const TPoint origin = ScreenOrigin(Find(window));
  return TPoint(origin.x + client.x, origin.y + client.y);
}

// Xft.dpi on X11, as Qt reads it; with Qt's own scaling off it is not divided by a scale
// factor. Qt gives 96 where the desktop sets none (or sets 0). A Wayland window's scale
// multiplies it: scale 2 is 192 dpi, as dense as an X11 screen at 192, and 1.25 is 120.
int QtBackend::PixelsPerInch() const {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 0;
  return Nearest((dpi > 0 ? dpi : kDefaultPixelsPerInch) * scale_);
}

ButtonId QtBackend::CreateButton(WindowId window, const TRect& bounds, const std::string& caption, const FontSpec& font,
                                 bool focused) {
  ClientWindow& w = Find(window);
  auto* button = new QPushButton(QString::fromStdString(caption), &w);  // owned by w
  // A native widget stands in whole units: its edges within half a unit of the bounds'.
  button->setGeometry(NearestQtUnits(bounds, w.Scale()));
  QFont qfont(QString::fromStdString(font.name));
  qfont.setStyleHint(QFont::SansSerif);
  // A negative height is the character height in pixels; a positive one the cell height.
  // Qt's size is in its units: Qt draws the text in scale times as many device pixels.
  qfont.setPixelSize(std::max(Nearest(std::abs(font.height) / w.Scale()), 1));
  button->setFont(qfont);
  // A font of no colour (clNone) keeps the style's button text colour.
  if (const std::optional<Pixel> text = PixelToPaint(font.color)) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor::fromRgb(*text));
    button->setPalette(palette);
  }
  // A push button is a window of its own: mouse events on it never reach the client area,
  // whatever the button does with them.
  button->setAttribute(Qt::WA_NoMousePropagation);
  const ButtonId id = nextId_++;
  WindowListener* const listener = w.Listener();
  QObject::connect(button, &QPushButton::clicked,
                   [this, listener, id] { Deliver([&] { listener->ButtonClicked(id); }); });
  buttons_[id] = button;
  if (focused) button->setFocus(Qt::OtherFocusReason);
  button->show();
  return id;
}

void QtBackend::SetButtonBounds(ButtonId button, const TRect& bounds) {
  QPushButton& b = FindButton(button);
  b.setGeometry(NearestQtUnits(bounds, WindowOf(b).Scale()));
}

void QtBackend::SetButtonCaption(ButtonId button, const std::string& caption) {
  FindButton(button).setText(QString::fromStdString(caption));
}

void QtBackend::DestroyButton(ButtonId button) {
  QPushButton* const b = &FindButton(button);
  buttons_.erase(button);
  delete b;
}

void QtBackend::Run() {
  pending_ = nullptr;
  QApplication::exec();
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

// exit, not quit: quit asks every window to close first, and ours refuse.
void QtBackend::Quit() { QCoreApplication::exit(0); }

void QtBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void QtBackend::EndProcess(int exitCode) {
  while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
  std::fflush(nullptr);
  if (__lsan_do_leak_check) __lsan_do_leak_check();
  std::_Exit(exitCode);
}

void QtBackend::ReadScreen(const TRect& r, PixelBuffer& dst) {
  FillPixels(dst, dst.Bounds(), PixelFromColor(clBlack));
  // On Wayland no program may read the screen, and XWayland answers a read of its root window
  // with black: there what the program knows of the screen is its own windows.
  if (!ScreenReadsBack(server_)) {
    ReadOwnWindows(r, dst);
    return;
  }
  bool readBack = true;
  for (QScreen* const screen : QGuiApplication::screens()) {
    const QRect geometry = screen->geometry();
    TRect part;
    if (!IntersectRect(part, r, ToTRect(geometry))) continue;
    // Only the part on the screen is asked for: beyond it Qt pads with undefined pixels.
    const QPixmap grabbed =
        screen->grabWindow(0, part.Left - geometry.x(), part.Top - geometry.y(), part.Width(), part.Height());
    if (grabbed.isNull()) {
      readBack = false;
      continue;
    }
    CopyImage(dst, TPoint(part.Left - r.Left, part.Top - r.Top), grabbed.toImage());
  }
  if (!readBack) ReadOwnWindows(r, dst);
}

void QtBackend::ReadOwnWindows(const TRect& r, PixelBuffer& dst) const {
  for (const auto& [id, window] : windows_) {
    if (!window->isVisible()) continue;
    const TPoint origin = ScreenOrigin(*window);
    CopyImage(dst, TPoint(origin.x - r.Left, origin.y - r.Top), window->Render());
  }
}

int QtBackend::BitsPerPixel() const {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 32;
  return depth == 15 || depth == 16 ? 16 : 32;
}

}  // namespace backend
