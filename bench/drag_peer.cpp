// The peer of the real program's drag step: the same job written the plain Qt Widgets way. A
// widget holds the background and the foreground as QImages; a move with a button held moves
// the foreground (stopped at the client area's edges) and its wrap copies and calls update()
// on the rectangles the demo repaints, the four foreground layers' bounds before and after;
// paintEvent draws them with QPainter::drawImage, clipped to the background where the
// foreground overlaps it. Same window (caption, place, client size, colour, the Merge push
// button with its font, focused) and formats as the demo. bench/real_drag.py drives both with the same moves, and
// bench/startup_memory.py times its start against the demo's.
//   drag_peer [CLIENT_WIDTH CLIENT_HEIGHT]   (in a folder holding back.bmp and fore.bmp)
// The client size is the demo's designed one unless given: the demo's at another density.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr QSize kDesignedClient(690, 601);
// The Merge button's designed bounds and its font's character height, in pixels at the
// designed client size; scaled with the client, as the demo scales its layout.
constexpr QRect kDesignedButton(560, 552, 121, 41);
constexpr int kDesignedFontPixels = 11;
constexpr QPoint kWindowAt(192, 107);
const QColor kFormColour(0xF0, 0xF0, 0xF0);

// One axis of a drag step: the new start of a span of length `length` moved to `proposed`,
// flush with the client edge it would pass, and whether it straddles the background's leading
// edge (-1), its trailing edge (1), lies within (0) or neither (2, also when stopped).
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

class DragWidget : public QWidget {
 public:
  DragWidget(QImage back, QImage fore, QSize client) : back_(std::move(back)), fore_(std::move(fore)), client_(client) {
    setWindowTitle("Quenmark Demo");
    setFixedSize(client_);
    move(kWindowAt);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kFormColour);
    setPalette(palette);
    setAutoFillBackground(true);
    backAt_ = QPoint((client_.width() - back_.width()) / 2, (client_.height() - back_.height()) / 2);
    auto* merge = new QPushButton("Merge", this);  // owned by the widget
    const auto scaled = [this](int v) { return v * client_.width() / kDesignedClient.width(); };
    merge->setGeometry(scaled(kDesignedButton.x()), scaled(kDesignedButton.y()), scaled(kDesignedButton.width()),
                       scaled(kDesignedButton.height()));
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(scaled(kDesignedFontPixels));
    merge->setFont(font);
    merge->setFocus(Qt::OtherFocusReason);
    foreAt_ = QPoint(backAt_.x() + back_.width() + 10, backAt_.y());
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (!Layers()[0].contains(event->position().toPoint())) return;
    dragging_ = true;
    grab_ = event->position().toPoint() - foreAt_;
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_) return;
    const std::array<QRect, 4> before = Layers();
    const QPoint proposed = event->position().toPoint() - grab_;
    const Axis x = Step(proposed.x(), fore_.width(), client_.width(), backAt_.x(), back_.width());
    const Axis y = Step(proposed.y(), fore_.height(), client_.height(), backAt_.y(), back_.height());
    foreAt_ = QPoint(x.start, y.start);
    h_ = x.state;
    v_ = y.state;
    for (const QRect& r : before) update(r);
    for (const QRect& r : Layers()) update(r);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(backAt_, back_);
    const QRect back(backAt_, back_.size());
    const std::array<QRect, 4> layers = Layers();
    if (!layers[0].intersects(back)) {
      painter.drawImage(foreAt_, fore_);
      return;
    }
    painter.setClipRect(back);
    for (const QRect& layer : layers)
      if (!layer.isEmpty()) painter.drawImage(layer.topLeft(), fore_);
  }

 private:
  // The foreground and its horizontal, vertical and diagonal wrap copies, one background width
  // and/or height away on the far side of the background; an empty rectangle for a copy that
  // has no place.
  std::array<QRect, 4> Layers() const {
    const QSize size = fore_.size();
    const bool hWraps = h_ == -1 || h_ == 1, vWraps = v_ == -1 || v_ == 1;
    const int dx = h_ == -1 ? back_.width() : -back_.width();
    const int dy = v_ == -1 ? back_.height() : -back_.height();
    return {QRect(foreAt_, size), hWraps && v_ != 2 ? QRect(foreAt_ + QPoint(dx, 0), size) : QRect(),
            vWraps && h_ != 2 ? QRect(foreAt_ + QPoint(0, dy), size) : QRect(),
            hWraps && vWraps ? QRect(foreAt_ + QPoint(dx, dy), size) : QRect()};
  }

  QImage back_;
  QImage fore_;
  const QSize client_;
  QPoint backAt_;
  QPoint foreAt_;
  QPoint grab_;
  bool dragging_ = false;
  int h_ = 0;
  int v_ = 0;
};

// The foreground with its white pixels see-through, premultiplied as the raster engine
// blends it.
QImage WhiteSeeThrough(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFFu) == 0x00FFFFFFu) row[x] = 0;
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

int main(int argc, char** argv) {
  // One picture pixel per device pixel, as the demo shows them.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QSize client = kDesignedClient;
  if (argc == 3) {
    client = QSize(std::atoi(argv[1]), std::atoi(argv[2]));
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: drag_peer [CLIENT_WIDTH CLIENT_HEIGHT]\n");
    return 2;
  }
  if (client.isEmpty()) {
    std::fprintf(stderr, "drag_peer: the client size must be positive\n");
    return 2;
  }
  const QImage back("back.bmp");
  const QImage fore("fore.bmp");
  if (back.isNull() || fore.isNull()) {
    std::fprintf(stderr, "drag_peer: back.bmp and fore.bmp must be readable here\n");
    return 1;
  }
  DragWidget widget(back.convertToFormat(QImage::Format_RGB32), WhiteSeeThrough(fore), client);
  widget.show();
  return QApplication::exec();
}
