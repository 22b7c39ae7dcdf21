// What the client area shows after moves over the foreground layer, in the cases the wrap
// rule does not cover: no overlap, overlap on one axis only, touching edges, parked copies
// over the background (which show nothing), a foreground wider than the background, and
// layers without pictures.

#include <gtest/gtest.h>

#include "DemoHarness.h"
#include "ExpectedScreen.h"

namespace {

// Background 300 x 200 at (195, 200); foreground 100 x 80 with white in it, at (505, 200).
struct Scene {
  DemoHarness demo;
  PixelBuffer back = NumberedPicture(300, 200, 1);
  PixelBuffer fore = NumberedPictureWithWhite(100, 80, 2);
  Scene() {
    demo.WritePictures(back, fore);
    demo.Start();
  }
  // The background with the whole foreground standing at (left, top), white see-through.
  PixelBuffer WholeForegroundAt(int left, int top) const {
    PixelBuffer want = EmptyClient(demo);
    Paste(want, back, 195, 200, false);
    Paste(want, fore, left, top, true);
    PaintButton(want, demo);
    return want;
  }
};

TEST(Redraw, BeforeTheFirstDragTheForegroundShowsWholeBesideTheBackground) {
  Scene s;
  EXPECT_TRUE(SamePicture(s.demo.ClientOnScreen(), s.WholeForegroundAt(505, 200)));
  s.demo.Move(TPoint(550, 240));  // over the layer, no drag: redrawn from the start states
  EXPECT_TRUE(SamePicture(s.demo.ClientOnScreen(), s.WholeForegroundAt(505, 200)));
}

// Wherever the layer does not overlap the background, it shows the whole foreground and the
// parked copies show nothing; lying inside the background shows it whole as well.
TEST(Redraw, WithoutOverlapOrInsideTheWholeForegroundShows) {
  const struct {
    const char* what;
    TPoint at;
  } cases[] = {
      {"straddles the left edge while above", {150, 100}},
      {"straddles the top edge while left of it", {80, 150}},
      {"touches the left edge", {95, 250}},
      {"touches the right edge", {495, 250}},
      {"touches the top edge", {250, 120}},
      {"touches the bottom edge", {250, 400}},
      {"touches a corner", {95, 120}},
      {"apart, under the parked copies", {30, 20}},
      {"inside", {250, 250}},
      {"inside, flush with the top-left corner", {195, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.demo.PlaceForeground(c.at, TPoint(90, 70), 2);
    ASSERT_EQ(LayerBounds(s.demo.Form().Image2), Bounds(c.at.x, c.at.y, 100, 80));
    EXPECT_TRUE(SamePicture(s.demo.ClientOnScreen(), s.WholeForegroundAt(c.at.x, c.at.y)));
  }
}

// After a drag that wraps the foreground, moves with no drag redraw the same picture.
TEST(Redraw, MovesWithoutADragKeepThePicture) {
  Scene s;
  s.demo.PlaceForeground(TPoint(150, 160), TPoint(90, 70), 3);
  const PixelBuffer wrapped = s.demo.ClientOnScreen();
  const int presents = s.demo.Desktop().PresentCount(s.demo.Form().Handle());
  for (const TPoint p : {TPoint(245, 235), TPoint(160, 170), TPoint(600, 300), TPoint(240, 230)}) {
    s.demo.Move(p);
    EXPECT_TRUE(SamePicture(s.demo.ClientOnScreen(), wrapped));
  }
  EXPECT_GT(s.demo.Desktop().PresentCount(s.demo.Form().Handle()), presents);  // the moves did redraw
}

// A background close to the client area's corner lies under the parked copies. A parked
// copy shows nothing, whatever it overlaps: before the first drag, with the foreground
// inside the background (both states 0), and on idle moves after it, the foreground shows
// once, where it stands.
TEST(Redraw, ParkedCopiesShowNothingEvenOverTheBackground) {
  DemoHarness demo;
  const PixelBuffer back = NumberedPicture(600, 500, 5);  // at (45, 50)
  const PixelBuffer fore = NumberedPictureWithWhite(140, 110, 6);
  demo.WritePictures(back, fore);
  demo.Start();
  const auto expect = [&](int foreLeft, int foreTop) {
    PixelBuffer want = EmptyClient(demo);
    Paste(want, back, 45, 50, false);
    Paste(want, fore, foreLeft, foreTop, true);
    PaintButton(want, demo);
    return want;
  };
  demo.Move(TPoint(670, 100));  // an idle move over the layer, which sticks out on the right
  EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), expect(655, 50)));
  demo.PlaceForeground(TPoint(300, 250), TPoint(70, 55));
  EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), expect(300, 250)));
  demo.Move(TPoint(330, 260));
  EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), expect(300, 250)));
}

// A 300-wide foreground over a 200 x 300 background at (245, 150), reaching past both side
// edges and over the top edge (both states -1): the layer shows its rightmost 200 columns,
// partly beyond the background's right edge; the vertical copy shows its columns from the
// background's left edge on.
TEST(Redraw, ForegroundWiderThanTheBackground) {
  DemoHarness demo;
  const PixelBuffer back = NumberedPicture(200, 300, 7);
  const PixelBuffer fore = NumberedPictureWithWhite(300, 80, 8);
  demo.WritePictures(back, fore);
  demo.Start();
  demo.PlaceForeground(TPoint(200, 120), TPoint(150, 40));
  PixelBuffer want = EmptyClient(demo);
  Paste(want, back, 245, 150, false);
  Paste(want, fore, 200, 120, TRect(100, 30, 300, 80), true);  // the layer itself
  Paste(want, fore, 400, 120, TRect(0, 30, 45, 80), true);     // horizontal copy
  Paste(want, fore, 200, 420, TRect(45, 0, 300, 30), true);    // vertical copy
  Paste(want, fore, 400, 420, TRect(0, 0, 45, 30), true);      // diagonal copy
  PaintButton(want, demo);
  EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), want));
}

// After a failed load the five picture controls keep their designed 121 x 121 bounds and no
// picture. The first redraw gives each foreground layer a bitmap of that size, drawn opaque:
// white squares, whether or not they overlap the background's square (which stays unshown).
TEST(Redraw, LayersWithoutPicturesBecomeOpaqueWhiteSquares) {
  for (const bool backLoads : {false, true}) {
    SCOPED_TRACE(backLoads ? "fore.bmp missing" : "back.bmp missing");
    DemoHarness demo;
    if (backLoads) demo.WritePicture("back.bmp", NumberedPicture(300, 200, 1));
    demo.WritePicture(backLoads ? "other.bmp" : "fore.bmp", NumberedPicture(100, 80, 2));
    demo.Start();
    ASSERT_EQ(demo.Desktop().ErrorBoxes().size(), 1u);
    const TForm1& form = demo.Form();
    PixelBuffer want = EmptyClient(demo);
    PaintButton(want, demo);
    EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), want));

    demo.Move(TPoint(200, 60));  // over the foreground layer at (136, 8): no drag
    const PixelBuffer white = SolidPicture(121, 121, PixelFromColor(clWhite));
    for (const int left : {136, 264, 392, 520}) Paste(want, white, left, 8, false);
    PaintButton(want, demo);
    EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), want));

    // Dragged over the background's square: the layer and the copies placed or parked over
    // it are filled white and get nothing from the empty foreground picture.
    demo.Press(TPoint(200, 60));
    demo.Move(TPoint(130, 70));
    demo.Release();
    ASSERT_EQ(LayerBounds(form.Image2), Bounds(66, 18, 121, 121));
    want = EmptyClient(demo);
    for (const TImage* layer : {form.Image2, form.Image3, form.Image4, form.Image5})
      Paste(want, white, layer->Left, layer->Top, false);
    PaintButton(want, demo);
    EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), want));
  }
}

}  // namespace
