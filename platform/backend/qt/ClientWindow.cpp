#include "backend/qt/ClientWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTransform>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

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

ClientWindow::ClientWindow(QtBackend& backend, const WindowSpec& spec, WindowListener* listener, double scale)
    : QWidget(nullptr), backend_(backend), listener_(listener), scale_(scale), fixedSize_(spec.fixedSize) {
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (spec.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (spec.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromStdString(spec.caption));
  SetClientSize(spec.clientWidth, spec.clientHeight);
  // A top-level widget's position is its frame's top-left.
  move(ToQtPoint(TPoint(spec.outerLeft, spec.outerTop), scale_));
  setMouseTracking(true);
  // Every pixel comes from the presented image: no background to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWindow::SetClientSize(int width, int height) {
  clientWidth_ = std::max(width, 0);
  clientHeight_ = std::max(height, 0);
  // Whole units covering the client area, whole device pixels too where a few units more make
  // it so: the device pixels past the client area show the unpainted colour (see paintEvent).
  const QSize client = ClientUnits(width, height, scale_);
  if (fixedSize_) {
    setFixedSize(client);
  } else {
    resize(client);
  }
}

void ClientWindow::TakeScale() {
  const double now = PaintScale();
  if (now <= 0 || std::abs(now - scale_) < kSnap) return;
  scale_ = now;
  SetClientSize(clientWidth_, clientHeight_);
  backend_.TakeScale(scale_);
  const int density = backend_.PixelsPerInch();
  backend_.Deliver([&] { listener_->DensityChanged(density); });
}

bool ClientWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  // Qt 6.6 and later tell a window of a new device pixel ratio: the compositor's fractional
  // scale arriving once the window is shown, or the window moved to another output. It is
  // taken once Qt has finished taking the ratio: a size set while Qt takes it never reaches
  // the compositor.
  if (event->type() == QEvent::DevicePixelRatioChange)
    QMetaObject::invokeMethod(this, [this] { TakeScale(); }, Qt::QueuedConnection);
#endif
  return handled;
}

void ClientWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A compositor may configure a fixed-size window with another size, which Qt's Wayland plugin
  // applies as it comes: sway 1.12 sends the size the window had before it was laid out again
  // for its scale, and Qt 6.11 applies that after the new size. A maximised window's size is the
  // compositor's until it has taken the window out of that state again (changeEvent): a buffer
  // of another size before then is a protocol error, for which Weston ends the connection.
  if (fixedSize_ && !(windowState() & kLarger) && size() != minimumSize())
    QMetaObject::invokeMethod(this, [this] { KeepFixedSize(); }, Qt::QueuedConnection);
}

void ClientWindow::KeepFixedSize() {
  if (!(windowState() & kLarger) && size() != minimumSize()) resize(minimumSize());
}

void ClientWindow::Present(ClientPainter& painter, const DirtyRegion& dirty) {
  painter_ = &painter;
  QRegion area;
  for (const TRect& r : dirty) area += ToQtUnits(r, PaintScale());
  // Painted at once, so that what the screen shows is current when the next handler runs
  // (a screen read in a click handler sees the last drag step).
  if (isVisible()) repaint(area);
}

void ClientWindow::PaintArea(PixelBuffer& client, const TRect& area) {
  // Until the first Present every pixel shows the unpainted colour.
  if (!painter_) {
    FillPixels(client, area, kUnpaintedColour);
    return;
  }
  backend_.Deliver([&] { painter_->PaintClient(client, area); });
}

bool ClientWindow::PaintDirect(QPainter& painter, const QRegion& region, double scale) {
  // Whole units only: at a fractional scale Qt's clip ends at the device pixels nearest the
  // units' edges, and pixels written past it would cover the buttons' edges.
  if (std::abs(scale - std::round(scale)) >= kSnap) return false;
  QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  QImage& image = *static_cast<QImage*>(device);
  const QImage::Format format = image.format();
  // Pixels are opaque 0xFFRRGGBB words: Qt's RGB32 layout, and as valid premultiplied.
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  // The device's pixels must be the window's device pixels, from its top-left.
  const QTransform toDevice = painter.deviceTransform();
  if (toDevice.type() > QTransform::TxScale || std::abs(toDevice.m11() - scale) >= kSnap ||
      std::abs(toDevice.m22() - scale) >= kSnap)
    return false;
  PixelBuffer pixels = PixelBuffer::Borrow(reinterpret_cast<Pixel*>(image.bits()), image.width(), image.height(),
                                           static_cast<int>(image.bytesPerLine() / 4));
  // The client area's pixels within the device's: what the painter paints into.
  PixelBuffer client = PixelBuffer::Borrow(pixels.Row(0), std::min(clientWidth_, pixels.Width()),
                                           std::min(clientHeight_, pixels.Height()), pixels.Stride());
  for (const QRect& area : region) {
    TRect inside;
    if (!IntersectRect(inside, ToDevicePixels(area, scale), pixels.Bounds())) continue;
    TRect painted;
    if (IntersectRect(painted, inside, client.Bounds())) PaintArea(client, painted);
    // The device pixels of the last units past the client area.
    FillPixels(pixels, TRect(std::max(inside.Left, client.Width()), inside.Top, inside.Right, inside.Bottom),
               kUnpaintedColour);
    FillPixels(pixels, TRect(inside.Left, std::max(inside.Top, client.Height()), inside.Right, inside.Bottom),
               kUnpaintedColour);
  }
  return true;
}

void ClientWindow::paintEvent(QPaintEvent* event) {
  const double scale = PaintScale();
  // Qt 6.5 tells of a new device pixel ratio only by painting at it.
  if (std::abs(scale - scale_) >= kSnap) QMetaObject::invokeMethod(this, [this] { TakeScale(); }, Qt::QueuedConnection);
  QPainter painter(this);
  // Painted straight into the window's pixels where Qt paints it into an image of them, as it
  // does for every window it draws itself: no image of the client area is kept, and nothing is
  // copied on the way to the screen.
  if (PaintDirect(painter, event->region(), scale)) return;
  // Otherwise painted into an image of the client area, which Qt draws, in device pixels:
  // with the units' scale undone, every image pixel lands on one device pixel at a whole-pixel
  // place, however the units' edges fall, and Qt copies the rows instead of resampling them.
  if (scratch_.Width() != clientWidth_ || scratch_.Height() != clientHeight_)
    scratch_ = PixelBuffer(clientWidth_, clientHeight_);
  painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
  const QRect whole(0, 0, scratch_.Width(), scratch_.Height());
  for (const QRect& area : event->region()) {
    // Every device pixel the area's units touch: Qt's clip for the area ends at the device
    // pixel edges nearest the units' edges, within these.
    const TRect device = ToDevicePixels(area, scale);
    const QRect pixels(device.Left, device.Top, device.Width(), device.Height());
    painter.setClipRect(pixels);
    // Each area is drawn as an image of its own that borrows its rows, clipped to itself: an
    // opaque image under a rectangular clip is copied row by row, whereas under the paint
    // region's clip of several rectangles Qt blends it span by span and hands large areas to
    // its thread pool. Pixels are opaque 0xFFRRGGBB words, Qt's RGB32 layout.
    const QRect shown = pixels & whole;
    if (!shown.isEmpty()) {
      PaintArea(scratch_, ToTRect(shown));
      const QImage part(reinterpret_cast<const uchar*>(scratch_.Row(shown.top()) + shown.left()), shown.width(),
                        shown.height(), static_cast<qsizetype>(scratch_.Stride()) * 4, QImage::Format_RGB32);
      painter.drawImage(shown.topLeft(), part);
    }
    // The device pixels of the last units past the client area.
    for (const QRect& rest : QRegion(pixels).subtracted(whole)) painter.fillRect(rest, QColor(kUnpaintedColour));
  }
}

QImage ClientWindow::Render() {
  if (clientWidth_ == 0 || clientHeight_ == 0) return QImage();
  // The client area as the window paints it, buttons included, in device pixels.
  QImage image(clientWidth_, clientHeight_, QImage::Format_RGB32);
  image.fill(kUnpaintedColour);
  image.setDevicePixelRatio(PaintScale());
  render(&image);
  image.setDevicePixelRatio(1);
  return image;
}

void ClientWindow::Send(QMouseEvent* event, MouseAction action, unsigned extraState) {
  event->accept();
  MouseInput input;
  input.action = action;
  input.button = action == MouseAction::Move ? MouseButton::None : ButtonOf(event->button());
  input.state = StateOf(*event) | extraState;
  // The point in the window with its fractions: Qt's widget layer rounds position() to whole
  // units, which at an output scale of 2 (or 1.25) would drop device pixels. This widget is
  // the window, so the window's coordinates are its own.
  const TPoint at = ToDevicePixel(event->scenePosition(), PaintScale());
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
