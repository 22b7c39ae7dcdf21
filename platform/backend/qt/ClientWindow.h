#pragma once
// A fixed-size top-level window showing its client area as the painter last presented paints
// it, and passing its mouse, close and density events to the listener. Its sizes and mouse
// positions are in device pixels; Qt places and paints the window in its own units, each the
// window's device pixel ratio of device pixels (fractional on a Wayland output of a fractional
// scale).

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "backend/Backend.h"
#include "graphics/PixelBuffer.h"

namespace backend {

class QtBackend;

class ClientWindow : public QWidget {
 public:
  // scale: the device pixels per unit the window's layout is made for.
  ClientWindow(QtBackend& backend, const WindowSpec& spec, WindowListener* listener, double scale);

  // Gives the client area a size of width x height device pixels.
  void SetClientSize(int width, int height);
  // The device pixels per unit the window's layout is made for.
  double Scale() const { return scale_; }

  // Has painter paint the dirty part of the client area and puts it on the screen now; repaints
  // through painter from then on (until the next Present).
  void Present(ClientPainter& painter, const DirtyRegion& dirty);
  // The window's own rendering in device pixels: the client area with the buttons over it.
  QImage Render();
  WindowListener* Listener() const { return listener_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Send(QMouseEvent* event, MouseAction action, unsigned extraState);
  // Device pixels per unit as Qt paints the window now.
  double PaintScale() const { return devicePixelRatio(); }
  // Takes a device pixel ratio the window has come to that its layout is not made for: the
  // window keeps its client size in device pixels, and the listener lays the form out again.
  void TakeScale();
  // Gives a fixed-size window its own size again where it has come to another (but maximised or
  // full screen), once Qt has finished taking that: a size set while Qt takes a configure from
  // the compositor never reaches the compositor.
  void KeepFixedSize();
  // Paints area (device pixels, inside client's bounds) of the client area into client, whose
  // pixel (x, y) is the client area's device pixel (x, y).
  void PaintArea(PixelBuffer& client, const TRect& area);
  // Paints the event's region through painter, which paints on device at scale device pixels
  // per unit: straight into the device's pixels where they are 32-bit RGB and whole units.
  // Returns false where not.
  bool PaintDirect(QPainter& painter, const QRegion& region, double scale);

  QtBackend& backend_;
  WindowListener* listener_;
  double scale_;
  const bool fixedSize_;
  int clientWidth_ = 0;  // the client area in device pixels
  int clientHeight_ = 0;
  ClientPainter* painter_ = nullptr;  // none before the first Present
  // Where the client area is painted before Qt draws it, when it cannot be painted straight
  // into the window's pixels.
  PixelBuffer scratch_;
};

}  // namespace backend
