// The wrap-around property, checked on the screen for many random picture sizes and drag
// targets: after a drag that leaves the foreground overlapping the background, every
// non-white foreground pixel (x, y) shows at the one point of the background congruent to
// (Left + x, Top + y) modulo the background's size, and nothing of the foreground shows
// anywhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "DemoHarness.h"
#include "ExpectedScreen.h"

namespace {

int Mod(int a, int n) { return ((a % n) + n) % n; }

// The client area the torus predicts: the background at (backLeft, backTop), each non-white
// foreground pixel wrapped into it, the button above all.
PixelBuffer WrappedScene(const DemoHarness& demo, const PixelBuffer& back, const PixelBuffer& fore, TPoint backAt,
                         TPoint foreAt) {
  PixelBuffer want = EmptyClient(demo);
  Paste(want, back, backAt.x, backAt.y, false);
  for (int y = 0; y < fore.Height(); ++y)
    for (int x = 0; x < fore.Width(); ++x) {
      const Pixel p = fore.At(x, y);
      if (IsWhite(p)) continue;
      const int wx = backAt.x + Mod(foreAt.x + x - backAt.x, back.Width());
      const int wy = backAt.y + Mod(foreAt.y + y - backAt.y, back.Height());
      want.Row(wy)[wx] = p;
    }
  PaintButton(want, demo);
  return want;
}

struct TorusCase {
  int backW, backH, foreW, foreH;
  TPoint target, grab;
  int steps;
};

std::ostream& operator<<(std::ostream& out, const TorusCase& c) {
  return out << "background " << c.backW << "x" << c.backH << ", foreground " << c.foreW << "x" << c.foreH
             << ", dragged to (" << c.target.x << ", " << c.target.y << ") grabbed at (" << c.grab.x << ", " << c.grab.y
             << ") in " << c.steps << " steps";
}

constexpr int kClientW = 690, kClientH = 601;

// A start on one axis for a foreground of length f against a background at q of length t,
// inside the client length c: straddling the leading edge, within, or straddling the
// trailing edge, whichever of the three is chosen and possible.
int PickStart(std::mt19937& random, int f, int q, int t, int c) {
  struct Range {
    int low, high;
  };
  const Range ranges[] = {{q - f + 1, q - 1}, {q, q + t - f}, {q + t - f + 1, q + t - 1}};
  std::vector<Range> possible;
  for (Range r : ranges) {
    r.low = std::max(r.low, 0);
    r.high = std::min(r.high, c - f);
    if (r.low <= r.high) possible.push_back(r);
  }
  const Range r = possible[std::uniform_int_distribution<std::size_t>(0, possible.size() - 1)(random)];
  return std::uniform_int_distribution<int>(r.low, r.high)(random);
}

// Sizes where the foreground is no larger than the background and the background lets the
// foreground start on the screen (narrower than 670). The background may lie under the
// copies parked at the client area's corner: a parked copy shows nothing there.
TorusCase RandomCase(std::mt19937& random) {
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  TorusCase c{};
  const bool small = between(0, 1) == 0;
  c.foreW = small ? between(1, 12) : between(13, 200);
  c.foreH = small ? between(1, 12) : between(13, 200);
  c.backW = between(c.foreW, between(0, 2) == 0 ? c.foreW + 3 : 660);
  c.backH = between(c.foreH, between(0, 2) == 0 ? c.foreH + 3 : 601);
  const int backLeft = (kClientW - c.backW) / 2, backTop = (kClientH - c.backH) / 2;
  c.target = TPoint(PickStart(random, c.foreW, backLeft, c.backW, kClientW),
                    PickStart(random, c.foreH, backTop, c.backH, kClientH));
  // The layer starts beside the background, possibly sticking out on the right; the harness
  // pulls it flush first, so any point of it can be grabbed.
  c.grab = TPoint(between(0, c.foreW - 1), between(0, c.foreH - 1));
  c.steps = between(1, 4);
  return c;
}

TEST(Torus, EveryForegroundPixelShowsOnceAtItsPlaceModuloTheBackground) {
  std::mt19937 random(20240611);
  for (int i = 0; i < 60; ++i) {
    const TorusCase c = RandomCase(random);
    std::ostringstream name;
    name << "case " << i << ": " << c;
    SCOPED_TRACE(name.str());

    DemoHarness demo;
    const PixelBuffer back = NumberedPicture(c.backW, c.backH, 100 + i);
    const PixelBuffer fore = NumberedPictureWithWhite(c.foreW, c.foreH, 200 + i);
    demo.WritePictures(back, fore);
    demo.Start();
    demo.PlaceForeground(c.target, c.grab, c.steps);
    const TForm1& form = demo.Form();
    ASSERT_EQ(LayerBounds(form.Image2), Bounds(c.target.x, c.target.y, c.foreW, c.foreH));
    const TPoint backAt(form.Image1->Left, form.Image1->Top);
    EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), WrappedScene(demo, back, fore, backAt, c.target)));
  }
}

// The corner cases of the same property by hand: flush with each edge, one pixel over each
// edge, a foreground as large as the background, and a background under the copies parked
// at the client area's corner (600 x 500 at (45, 50)).
TEST(Torus, EdgesAndCorners) {
  struct Case {
    int backW, backH, foreW, foreH;
    TPoint target;
  } const cases[] = {
      {300, 200, 100, 80, {194, 199}},   // one pixel over the top-left corner
      {300, 200, 100, 80, {396, 321}},   // one pixel over the bottom-right corner
      {300, 200, 100, 80, {195, 200}},   // flush with the top-left corner
      {300, 200, 100, 80, {395, 320}},   // flush with the bottom-right corner
      {300, 200, 100, 80, {96, 121}},    // all but one column and row outside
      {300, 200, 300, 200, {150, 100}},  // as large as the background
      {300, 200, 300, 200, {194, 201}}, {300, 200, 1, 1, {195, 399}},
      {600, 500, 140, 110, {300, 30}},  // over the top edge only: two copies parked
      {600, 500, 140, 110, {20, 300}},  // over the left edge only
      {600, 500, 140, 110, {20, 30}},   // over the top-left corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.backW << "x" << c.backH << " / " << c.foreW << "x" << c.foreH << " at ("
                                    << c.target.x << ", " << c.target.y << ")");
    DemoHarness demo;
    const PixelBuffer back = NumberedPicture(c.backW, c.backH, 3);
    const PixelBuffer fore = c.foreW > 2 ? NumberedPictureWithWhite(c.foreW, c.foreH, 4) : NumberedPicture(1, 1, 4);
    demo.WritePictures(back, fore);
    demo.Start();
    demo.PlaceForeground(c.target, TPoint(0, 0), 2);
    ASSERT_EQ(LayerBounds(demo.Form().Image2), Bounds(c.target.x, c.target.y, c.foreW, c.foreH));
    const TPoint backAt(demo.Form().Image1->Left, demo.Form().Image1->Top);
    EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), WrappedScene(demo, back, fore, backAt, c.target)));
  }
}

}  // namespace
