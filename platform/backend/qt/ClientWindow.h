#pragma once
// A fixed-size top-level window showing a presented client image and passing its mouse and
// close events to the listener. Its image, sizes and mouse positions are in device pixels;
// Qt places and paints the window in its own units, `scale` device pixels each.

#include <QImage>
#include <QWidget>

#include "backend/Backend.h"
#include "graphics/PixelBuffer.h"

namespace backend {

class QtBackend;

class ClientWindow : public QWidget {
 public:
  ClientWindow(QtBackend& backend, const WindowSpec& spec, WindowListener* listener, int scale);

  // Takes the dirty part of the finished image and puts it on the screen now.
  void Present(const PixelBuffer& client, const DirtyRegion& dirty);
  // The window's own rendering in device pixels: the presented image with the buttons over it.
  QImage Render();
  WindowListener* Listener() const { return listener_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Send(QMouseEvent* event, MouseAction action, unsigned extraState);

  QtBackend& backend_;
  WindowListener* listener_;
  const int scale_;
  const bool fixedSize_;
  PixelBuffer image_;
};

}  // namespace backend
