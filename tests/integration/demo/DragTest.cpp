// Dragging the foreground layer with the mouse on the headless desktop: where it stops at the
// client area's edges, how each axis is classified against the background, where the three
// wrap copies go, and which presses and moves take part in a drag at all.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DemoHarness.h"

namespace {

using backend::MouseButton;

// One mouse action on the foreground layer. Press grabs it at (a, b) of its own pixels;
// Propose moves the cursor so that the proposed top-left is (a, b), that is to the grab
// point plus (a, b); Release lets go where the cursor is.
struct Step {
  enum Kind { Press, Propose, Release } kind;
  int a = 0, b = 0;
};

struct DragCase {
  const char* name;
  int backW, backH, foreW, foreH;
  std::vector<Step> steps;
  // Expected top-left corners after the steps: the foreground, then its horizontal,
  // vertical and diagonal wrap copies; a copy with no place is parked at (0, 0).
  TPoint foreground, horizontal, vertical, diagonal;
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

class Dragging : public testing::TestWithParam<DragCase> {};

TEST_P(Dragging, StopsClassifiesAndPlacesTheCopies) {
  const DragCase& c = GetParam();
  DemoHarness demo;
  demo.WritePictures(NumberedPicture(c.backW, c.backH, 1), NumberedPicture(c.foreW, c.foreH, 2));
  demo.Start();
  const TForm1& form = demo.Form();
  TPoint grab;
  for (const Step& s : c.steps) {
    switch (s.kind) {
      case Step::Press:
        grab = TPoint(s.a, s.b);
        demo.Press(TPoint(form.Image2->Left + s.a, form.Image2->Top + s.b));
        break;
      case Step::Propose:
        demo.Move(TPoint(s.a + grab.x, s.b + grab.y));
        break;
      case Step::Release:
        demo.Release();
        break;
    }
  }
  EXPECT_EQ(LayerBounds(form.Image2), Bounds(c.foreground.x, c.foreground.y, c.foreW, c.foreH));
  EXPECT_EQ(LayerBounds(form.Image3), Bounds(c.horizontal.x, c.horizontal.y, c.foreW, c.foreH));
  EXPECT_EQ(LayerBounds(form.Image4), Bounds(c.vertical.x, c.vertical.y, c.foreW, c.foreH));
  EXPECT_EQ(LayerBounds(form.Image5), Bounds(c.diagonal.x, c.diagonal.y, c.foreW, c.foreH));
  EXPECT_TRUE(demo.Desktop().ErrorBoxes().empty());
}

constexpr Step kPress{Step::Press, 10, 10};
constexpr Step kRelease{Step::Release};
Step Propose(int left, int top) { return Step{Step::Propose, left, top}; }

// A 600 x 580 background lies at (45, 10), close to the client area's edges, so a layer held
// at an edge still overlaps it; the 100 x 80 foreground starts at (655, 10), sticking out
// past the right edge (client area 690 x 601).
const DragCase kStops[] = {
    {"StickingOutPulledFlushByAStepWithoutDisplacement",
     600,
     580,
     100,
     80,
     {kPress, Propose(655, 10)},
     {590, 10},
     {0, 0},
     {0, 0},
     {0, 0}},
    {"LeftMinusOneStopsAtZeroAndParksAll", 600, 580, 100, 80, {kPress, Propose(-1, 5)}, {0, 5}, {0, 0}, {0, 0}, {0, 0}},
    {"LeftZeroIsAcceptedAndClassified",
     600,
     580,
     100,
     80,
     {kPress, Propose(0, 5)},
     {0, 5},
     {600, 5},
     {0, 585},
     {600, 585}},
    {"RightEdgeOnePastStopsFlush", 600, 580, 100, 80, {kPress, Propose(591, 5)}, {590, 5}, {0, 0}, {0, 0}, {0, 0}},
    {"RightEdgeExactlyAtTheClientEdgeIsAccepted",
     600,
     580,
     100,
     80,
     {kPress, Propose(590, 5)},
     {590, 5},
     {-10, 5},
     {590, 585},
     {-10, 585}},
    {"TopMinusOneStopsAtZero", 600, 580, 100, 80, {kPress, Propose(20, -1)}, {20, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"TopZeroIsAcceptedAndClassified",
     600,
     580,
     100,
     80,
     {kPress, Propose(20, 0)},
     {20, 0},
     {620, 0},
     {20, 580},
     {620, 580}},
    {"BottomEdgeOnePastStopsFlush", 600, 580, 100, 80, {kPress, Propose(20, 522)}, {20, 521}, {0, 0}, {0, 0}, {0, 0}},
    {"BottomEdgeExactlyAtTheClientEdgeIsAccepted",
     600,
     580,
     100,
     80,
     {kPress, Propose(20, 521)},
     {20, 521},
     {620, 521},
     {20, -59},
     {620, -59}},
    {"BothAxesStopped", 600, 580, 100, 80, {kPress, Propose(-7, 600)}, {0, 521}, {0, 0}, {0, 0}, {0, 0}},
    // The cursor runs on past the edge while the layer is held there; the first move that
    // fits applies the whole displacement, bringing the grab point back under the cursor.
    {"HeldAtAnEdgeThenTheWholeDisplacementAtOnce",
     600,
     580,
     100,
     80,
     {kPress, Propose(-30, 5), Propose(-10, 5), Propose(7, 5)},
     {7, 5},
     {607, 5},
     {7, 585},
     {607, 585}},
    {"HeldAtAnEdgeStaysWhileTheProposalStillFails",
     600,
     580,
     100,
     80,
     {kPress, Propose(-30, 5), Propose(-1, 5)},
     {0, 5},
     {0, 0},
     {0, 0},
     {0, 0}},
    // A fresh grab and a move without displacement classify the layer where it stands.
    {"MoveWithoutDisplacementStillClassifies",
     600,
     580,
     100,
     80,
     {kPress, Propose(20, -1), kRelease, Step{Step::Press, 90, 40}, Propose(20, 0)},
     {20, 0},
     {620, 0},
     {20, 580},
     {620, 580}},
    // A 700-wide foreground cannot fit: any Left of 0 or more fails the right edge test.
    {"WiderThanTheClientGoesNegative",
     300,
     200,
     700,
     50,
     {kPress, Propose(0, 200)},
     {-10, 200},
     {0, 0},
     {0, 0},
     {0, 0}},
    {"WiderThanTheClientFarRight", 300, 200, 700, 50, {kPress, Propose(300, 210)}, {-10, 210}, {0, 0}, {0, 0}, {0, 0}},
    {"WiderThanTheClientLeftStopWins", 300, 200, 700, 50, {kPress, Propose(-5, 210)}, {0, 210}, {0, 0}, {0, 0}, {0, 0}},
};
INSTANTIATE_TEST_SUITE_P(Stops, Dragging, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// Background 300 x 200 at (195, 200), foreground 100 x 80 starting at (505, 200): one axis
// at a time, the other mostly held straddling an edge. A copy goes one background width or
// height towards the far side for an axis that straddles an edge.
const DragCase kClassification[] = {
    {"EndsAtTheLeftEdge", 300, 200, 100, 80, {kPress, Propose(95, 160)}, {95, 160}, {0, 0}, {0, 0}, {0, 0}},
    {"BeginsAtTheRightEdge", 300, 200, 100, 80, {kPress, Propose(495, 160)}, {495, 160}, {0, 0}, {0, 0}, {0, 0}},
    {"BeginsAtTheLeftEdge", 300, 200, 100, 80, {kPress, Propose(195, 160)}, {195, 160}, {0, 0}, {195, 360}, {0, 0}},
    {"EndsAtTheRightEdge", 300, 200, 100, 80, {kPress, Propose(395, 160)}, {395, 160}, {0, 0}, {395, 360}, {0, 0}},
    {"StraddlesTheLeftEdge",
     300,
     200,
     100,
     80,
     {kPress, Propose(100, 160)},
     {100, 160},
     {400, 160},
     {100, 360},
     {400, 360}},
    {"StraddlesTheRightEdge",
     300,
     200,
     100,
     80,
     {kPress, Propose(490, 160)},
     {490, 160},
     {190, 160},
     {490, 360},
     {190, 360}},
    {"EndsAtTheTopEdge", 300, 200, 100, 80, {kPress, Propose(150, 120)}, {150, 120}, {0, 0}, {0, 0}, {0, 0}},
    {"BeginsAtTheBottomEdge", 300, 200, 100, 80, {kPress, Propose(150, 400)}, {150, 400}, {0, 0}, {0, 0}, {0, 0}},
    {"BeginsAtTheTopEdge", 300, 200, 100, 80, {kPress, Propose(150, 200)}, {150, 200}, {450, 200}, {0, 0}, {0, 0}},
    {"EndsAtTheBottomEdge", 300, 200, 100, 80, {kPress, Propose(150, 320)}, {150, 320}, {450, 320}, {0, 0}, {0, 0}},
    {"StraddlesTheTopEdge",
     300,
     200,
     100,
     80,
     {kPress, Propose(150, 121)},
     {150, 121},
     {450, 121},
     {150, 321},
     {450, 321}},
    {"StraddlesTheBottomEdge",
     300,
     200,
     100,
     80,
     {kPress, Propose(150, 399)},
     {150, 399},
     {450, 399},
     {150, 199},
     {450, 199}},
    {"InsideParksAll", 300, 200, 100, 80, {kPress, Propose(250, 250)}, {250, 250}, {0, 0}, {0, 0}, {0, 0}},
    {"StraddlesLeftWhileAbove", 300, 200, 100, 80, {kPress, Propose(150, 100)}, {150, 100}, {0, 0}, {0, 0}, {0, 0}},
    {"StraddlesBottomRightCorner",
     300,
     200,
     100,
     80,
     {kPress, Propose(450, 350)},
     {450, 350},
     {150, 350},
     {450, 150},
     {150, 150}},
    {"StraddlesTopRightCorner",
     300,
     200,
     100,
     80,
     {kPress, Propose(450, 150)},
     {450, 150},
     {150, 150},
     {450, 350},
     {150, 350}},
    {"StraddlesBottomLeftCorner",
     300,
     200,
     100,
     80,
     {kPress, Propose(150, 350)},
     {150, 350},
     {450, 350},
     {150, 150},
     {450, 150}},
    {"StraddlesRightWithinVertically",
     300,
     200,
     100,
     80,
     {kPress, Propose(450, 250)},
     {450, 250},
     {150, 250},
     {0, 0},
     {0, 0}},
    {"StraddlesBottomWithinHorizontally",
     300,
     200,
     100,
     80,
     {kPress, Propose(250, 350)},
     {250, 350},
     {0, 0},
     {250, 150},
     {0, 0}},
    // A 300-wide foreground against a 200 x 300 background at (245, 150): longer than the
    // background, covering both edges is -1 (the leading test comes first); beginning exactly
    // at the leading edge is 1. The offsets are the background's size.
    {"LongerCoversBothEdges",
     200,
     300,
     300,
     80,
     {kPress, Propose(200, 120)},
     {200, 120},
     {400, 120},
     {200, 420},
     {400, 420}},
    {"LongerBeginsAtTheLeadingEdge",
     200,
     300,
     300,
     80,
     {kPress, Propose(245, 120)},
     {245, 120},
     {45, 120},
     {245, 420},
     {45, 420}},
    {"TallerCoversBothEdges",
     300,
     200,
     80,
     300,
     {kPress, Propose(150, 150)},
     {150, 150},
     {450, 150},
     {150, 350},
     {450, 350}},
    {"TallerBeginsAtTheLeadingEdge",
     300,
     200,
     80,
     300,
     {kPress, Propose(150, 200)},
     {150, 200},
     {450, 200},
     {150, 0},
     {450, 0}},
};
INSTANTIATE_TEST_SUITE_P(Classification, Dragging, testing::ValuesIn(kClassification),
                         [](const auto& info) { return std::string(info.param.name); });

// The foreground laid across the background's top-left corner by a whole drag: background
// 300 x 200 at (195, 200), foreground at (150, 160); each copy stands one background away.
TEST(WrapCopies, StraddlingTheTopLeftCornerPlacesAllThreeOneBackgroundAway) {
  DemoHarness demo;
  demo.WritePictures(NumberedPicture(300, 200, 1), NumberedPicture(100, 80, 2));
  demo.Start();
  demo.PlaceForeground(TPoint(150, 160), TPoint(10, 10), 3);
  const TForm1& form = demo.Form();
  EXPECT_EQ(LayerBounds(form.Image3), Bounds(450, 160, 100, 80));
  EXPECT_EQ(LayerBounds(form.Image4), Bounds(150, 360, 100, 80));
  EXPECT_EQ(LayerBounds(form.Image5), Bounds(450, 360, 100, 80));
}

struct Scene {
  DemoHarness demo;
  Scene() {
    demo.WritePicture("back.bmp", NumberedPicture(300, 200, 1));  // at (195, 200)
    demo.WritePicture("fore.bmp", NumberedPicture(100, 80, 2));   // at (505, 200)
    demo.Start();
  }
  TRect Foreground() const { return LayerBounds(demo.Form().Image2); }
  std::vector<TRect> Copies() const {
    const TForm1& f = demo.Form();
    return {LayerBounds(f.Image3), LayerBounds(f.Image4), LayerBounds(f.Image5)};
  }
};

TEST(DragButtons, OtherButtonsDragOnlyWhileTheCursorIsOverTheLayer) {
  for (const MouseButton button : {MouseButton::Right, MouseButton::Middle}) {
    SCOPED_TRACE(button == MouseButton::Right ? "right" : "middle");
    Scene s;
    s.demo.Press(TPoint(515, 210), button);  // grabbed at (10, 10)
    s.demo.Move(TPoint(525, 215));           // over the layer: it follows
    EXPECT_EQ(s.Foreground(), Bounds(515, 205, 100, 80));
    s.demo.Move(TPoint(300, 300));  // off the layer: no capture, the move goes elsewhere
    EXPECT_EQ(s.Foreground(), Bounds(515, 205, 100, 80));
    s.demo.Move(TPoint(560, 250));  // back over it, away from the grab point: one jump
    EXPECT_EQ(s.Foreground(), Bounds(550, 240, 100, 80));
    s.demo.Release(button);
    s.demo.Move(TPoint(580, 260));
    EXPECT_EQ(s.Foreground(), Bounds(550, 240, 100, 80));
  }
}

TEST(DragButtons, LeftDragFollowsTheCursorEverywhereThroughTheCapture) {
  Scene s;
  s.demo.Press(TPoint(515, 210));
  s.demo.Move(TPoint(300, 300));  // far off the layer in one move
  EXPECT_EQ(s.Foreground(), Bounds(290, 290, 100, 80));
  s.demo.Move(TPoint(-50, 700));  // beyond the client area: held at both edges
  EXPECT_EQ(s.Foreground(), Bounds(0, 521, 100, 80));
  s.demo.Release();
}

// A right or middle drag released away from the layer leaves the drag open; the first move
// over the layer with no button held closes it and moves nothing.
TEST(DragButtons, ReleaseAwayFromTheLayerDoesNotLeaveAStickyDrag) {
  for (const MouseButton button : {MouseButton::Right, MouseButton::Middle}) {
    SCOPED_TRACE(button == MouseButton::Right ? "right" : "middle");
    Scene s;
    s.demo.Press(TPoint(555, 240), button);  // grabbed at the middle, (50, 40)
    s.demo.Move(TPoint(530, 225));           // now straddles the background's right edge
    ASSERT_EQ(s.Foreground(), Bounds(480, 185, 100, 80));
    const std::vector<TRect> copies = s.Copies();
    s.demo.Move(TPoint(650, 550));
    s.demo.Release(button);  // away from the layer
    for (const TPoint p : {TPoint(490, 200), TPoint(540, 240), TPoint(575, 260)}) {
      s.demo.Move(p);
      EXPECT_EQ(s.Foreground(), Bounds(480, 185, 100, 80));
      EXPECT_EQ(s.Copies(), copies);
    }
    // A new drag works as before.
    s.demo.Press(TPoint(500, 200));
    s.demo.Move(TPoint(510, 210));
    EXPECT_EQ(s.Foreground(), Bounds(490, 195, 100, 80));
    s.demo.Release();
  }
}

// The wrap copies take no mouse input: a press on a part of the layer that a copy covers
// grabs the layer, with any button, and moves over that part reach it.
TEST(DragButtons, APressOnAPartCoveredByACopyStartsADrag) {
  for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    Scene s;
    s.demo.PlaceForeground(TPoint(30, 20), TPoint(90, 70));  // apart; copies parked at (0, 0)
    ASSERT_EQ(s.Foreground(), Bounds(30, 20, 100, 80));
    s.demo.Press(TPoint(60, 50), button);  // under the parked copies
    s.demo.Move(TPoint(70, 55));
    s.demo.Release(button);
    EXPECT_EQ(s.Foreground(), Bounds(40, 25, 100, 80));
    EXPECT_EQ(s.Copies(), std::vector<TRect>(3, Bounds(0, 0, 100, 80)));
  }
}

// Flung past the client area's top-left corner, the foreground stops at (0, 0), exactly
// under the three parked copies; it can still be grabbed there and dragged away.
TEST(DragButtons, AForegroundStoppedInTheTopLeftCornerCanBeDraggedAgain) {
  Scene s;
  s.demo.Press(TPoint(555, 240));  // grabbed at (50, 40)
  s.demo.Move(TPoint(-80, -60));
  s.demo.Release();
  ASSERT_EQ(s.Foreground(), Bounds(0, 0, 100, 80));
  ASSERT_EQ(s.Copies(), std::vector<TRect>(3, Bounds(0, 0, 100, 80)));
  s.demo.Press(TPoint(20, 20));
  s.demo.Move(TPoint(120, 90));
  EXPECT_EQ(s.Foreground(), Bounds(100, 70, 100, 80));
  s.demo.Move(TPoint(200, 215));  // now straddles the background's top-left corner
  s.demo.Release();
  EXPECT_EQ(s.Foreground(), Bounds(180, 195, 100, 80));
  EXPECT_EQ(s.Copies(),
            (std::vector<TRect>{Bounds(480, 195, 100, 80), Bounds(180, 395, 100, 80), Bounds(480, 395, 100, 80)}));
}

TEST(DragButtons, MovesWithoutADragChangeNothing) {
  Scene s;
  s.demo.PlaceForeground(TPoint(150, 160), TPoint(10, 10));
  const TRect foreground = s.Foreground();
  const std::vector<TRect> copies = s.Copies();
  for (const TPoint p : {TPoint(160, 170), TPoint(240, 230), TPoint(600, 20), TPoint(155, 165)}) {
    s.demo.Move(p);
    EXPECT_EQ(s.Foreground(), foreground);
    EXPECT_EQ(s.Copies(), copies);
  }
}

}  // namespace
