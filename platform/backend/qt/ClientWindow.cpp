#include "backend/qt/ClientWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "backend/ClientImage.h"
#include "backend/qt/QtBackend.h"
#include "backend/qt/QtGeometry.h"

namespace backend {

namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::None;
  }
}

unsigned StateOf(const QMouseEvent& event) {
  unsigned state = 0;
  const Qt::MouseButtons held = event.buttons();
  if (held & Qt::LeftButton) state |= kLeftHeld;
  if (held & Qt::RightButton) state |= kRightHeld;
  if (held & Qt::MiddleButton) state |= kMiddleHeld;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & Qt::ShiftModifier) state |= kShift;
  if (modifiers & Qt::AltModifier) state |= kAlt;
  if (modifiers & Qt::ControlModifier) state |= kCtrl;
  return state;
}

// The states that give a window more room than its own size.
constexpr Qt::WindowStates kLarger = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

ClientWindow::ClientWindow(QtBackend& backend, const WindowSpec& spec, WindowListener* listener, int scale)
    : QWidget(nullptr),
      backend_(backend),
      listener_(listener),
      scale_(scale),
      fixedSize_(spec.fixedSize),
      image_(UnpaintedClientImage(spec)) {
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (spec.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (spec.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromStdString(spec.caption));
  const QSize client = ToQtUnits(Rect(0, 0, spec.clientWidth, spec.clientHeight), scale_).size();
  if (spec.fixedSize) {
    setFixedSize(client);
  } else {
    resize(client);
  }
  // A top-level widget's position is its frame's top-left.
  move(spec.outerLeft / scale_, spec.outerTop / scale_);
  setMouseTracking(true);
  // Every pixel comes from the presented image: no background to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWindow::Present(const PixelBuffer& client, const DirtyRegion& dirty) {
  TakePresented(image_, client, dirty);
  QRegion area;
  for (const TRect& r : dirty) area += ToQtUnits(r, scale_);
  // Painted at once, so that what the screen shows is current when the next handler runs
  // (a screen read in a click handler sees the last drag step).
  if (isVisible()) repaint(area);
}

void ClientWindow::paintEvent(QPaintEvent* event) {
  if (image_.Empty()) return;
  QPainter painter(this);
  const QRect whole(0, 0, image_.Width(), image_.Height());
  for (const QRect& area : event->region()) {
    // The device pixels under the area, one image pixel per device pixel wherever the window
    // is painted at scale_ device pixels per Qt unit.
    const QRect pixels = QRect(area.topLeft() * scale_, area.size() * scale_) & whole;
    if (pixels.isEmpty()) continue;
    // Each area is drawn as an image of its own that borrows its rows, clipped to itself: an
    // opaque image under a rectangular clip is copied row by row, whereas under the paint
    // region's clip of several rectangles Qt blends it span by span and hands large areas to
    // its thread pool. Pixels are opaque 0xFFRRGGBB words, Qt's RGB32 layout.
    QImage part(reinterpret_cast<const uchar*>(image_.Row(pixels.top()) + pixels.left()), pixels.width(),
                pixels.height(), static_cast<qsizetype>(image_.Width()) * 4, QImage::Format_RGB32);
    part.setDevicePixelRatio(scale_);
    painter.setClipRect(area);
    painter.drawImage(area.topLeft(), part);
  }
}

QImage ClientWindow::Render() {
  const QSize pixels = size() * scale_;
  if (pixels.isEmpty()) return QImage();
  QImage image(pixels, QImage::Format_RGB32);
  image.fill(kUnpaintedColour);
  image.setDevicePixelRatio(scale_);
  render(&image);
  return image;
}

void ClientWindow::Send(QMouseEvent* event, MouseAction action, unsigned extraState) {
  event->accept();
  MouseInput input;
  input.action = action;
  input.button = action == MouseAction::Move ? MouseButton::None : ButtonOf(event->button());
  input.state = StateOf(*event) | extraState;
  // The point in the window with its fractions: Qt's widget layer rounds position() to whole
  // units, which at an output scale of 2 would drop every other device pixel. This widget is
  // the window, so the window's coordinates are its own.
  const TPoint at = ToDevicePixel(event->scenePosition(), scale_);
  input.x = at.x;
  input.y = at.y;
  if (action != MouseAction::Move && input.button == MouseButton::None) return;
  backend_.Deliver([&] { listener_->MouseEvent(input); });
}

void ClientWindow::mousePressEvent(QMouseEvent* event) { Send(event, MouseAction::Press, 0); }

void ClientWindow::mouseDoubleClickEvent(QMouseEvent* event) { Send(event, MouseAction::Press, kDoubleClick); }

void ClientWindow::mouseMoveEvent(QMouseEvent* event) { Send(event, MouseAction::Move, 0); }

void ClientWindow::mouseReleaseEvent(QMouseEvent* event) { Send(event, MouseAction::Release, 0); }

void ClientWindow::closeEvent(QCloseEvent* event) {
  // The form decides whether and how it closes.
  event->ignore();
  backend_.Deliver([&] { listener_->CloseRequested(); });
}

void ClientWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A fixed-size window keeps its size. X11 window managers honour the fixed size and offer no
  // maximise; the title bar Qt 6.5 and later draw themselves on Wayland maximise the window all
  // the same, which would show the form in a corner of a larger, unpainted window. It is put
  // back once Qt has finished taking the new state (a change made while it is still taking it
  // is not passed on to the compositor).
  if (fixedSize_ && event->type() == QEvent::WindowStateChange && (windowState() & kLarger))
    QMetaObject::invokeMethod(this, [this] { setWindowState(windowState() & ~kLarger); }, Qt::QueuedConnection);
}

}  // namespace backend
