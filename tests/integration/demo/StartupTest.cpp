// Start-up of the real main window on the headless desktop: where the five layers go for
// pictures of various sizes, and what a missing or empty picture does.

#include <gtest/gtest.h>

#include "DemoHarness.h"
#include "base/FileMessages.h"

namespace {

struct Layout {
  TRect image1, image2;
};

TRect BoundsOf(const TImage* image) { return Bounds(image->Left, image->Top, image->Width, image->Height); }

TEST(Startup, LayersAreLaidOutFromThePictureSizes) {
  // The client area is 690 x 601 and the background is centred in it: 301 x 201 gives (690 - 301)
  // / 2 = 194 and (601 - 201) / 2 = 200. A background wider than the client area gets a negative
  // start, rounded toward zero: 701 gives -11 / 2 = -5, where rounding down would give -6. The
  // foreground stands 10 pixels beyond the background's right edge, level with its top, so 495 +
  // 10 = 505.
  struct Case {
    int backW, backH, foreW, foreH;
    TRect image1, image2;
  } const cases[] = {
      {300, 200, 100, 80, {195, 200, 495, 400}, {505, 200, 605, 280}},
      {301, 201, 100, 80, {194, 200, 495, 401}, {505, 200, 605, 280}},
      {701, 611, 100, 80, {-5, -5, 696, 606}, {706, -5, 806, 75}},  // truncating division
      {690, 601, 100, 80, {0, 0, 690, 601}, {700, 0, 800, 80}},
  };
  for (const auto& c : cases) {
    DemoHarness demo;
    demo.WritePictures(NumberedPicture(c.backW, c.backH, 1), NumberedPicture(c.foreW, c.foreH, 2));
    demo.Start();
    const TForm1& form = demo.Form();
    EXPECT_TRUE(demo.Desktop().ErrorBoxes().empty());
    EXPECT_EQ(BoundsOf(form.Image1), c.image1) << c.backW << "x" << c.backH;
    EXPECT_EQ(BoundsOf(form.Image2), c.image2) << c.backW << "x" << c.backH;
    // The copies take the foreground's size at start-up, though they stay parked at (0, 0) until a
    // drag places them.
    for (const TImage* copy : {form.Image3, form.Image4, form.Image5}) {
      EXPECT_EQ(BoundsOf(copy), Bounds(0, 0, c.foreW, c.foreH));
      EXPECT_TRUE(copy->Transparent);
    }
  }
}

TEST(Startup, MissingOrEmptyPictures) {
  struct Case {
    bool back, fore, emptyBack;
    std::string box;  // empty: none
  } const cases[] = {
      {false, true, false, file_messages::CannotOpen("back.bmp") + "."},
      {true, false, false, file_messages::CannotOpen("fore.bmp") + "."},
      {true, true, true, ""},
  };
  for (const auto& c : cases) {
    DemoHarness demo;
    if (c.back) demo.WritePicture("back.bmp", NumberedPicture(300, 200, 1));
    // Has to follow the WritePicture above: in the third case the zero-byte file replaces the
    // valid back.bmp.
    if (c.emptyBack) demo.WriteFile("back.bmp", {});
    if (c.fore) demo.WritePicture("fore.bmp", NumberedPicture(100, 80, 2));
    demo.Start();
    const auto& boxes = demo.Desktop().ErrorBoxes();
    if (!c.box.empty()) {
      // An ASSERT, because boxes[0] is read next.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, "quenmark-demo");
      // The designed layout stays.
      EXPECT_EQ(BoundsOf(demo.Form().Image1), Bounds(8, 8, 121, 121));
      // Holds for a missing fore.bmp too: the valid back.bmp alone moves neither layer.
      EXPECT_EQ(BoundsOf(demo.Form().Image2), Bounds(136, 8, 121, 121));
    } else {
      EXPECT_TRUE(boxes.empty());
      // An empty background counts as 0 x 0: 690 / 2 = 345, 601 / 2 = 300, and the foreground
      // starts at 345 + 0 + 10 = 355.
      EXPECT_EQ(BoundsOf(demo.Form().Image1), Bounds(345, 300, 0, 0));
      EXPECT_EQ(BoundsOf(demo.Form().Image2), Bounds(355, 300, 100, 80));
    }
    EXPECT_TRUE(demo.Desktop().IsVisible(demo.Form().Handle()));
  }
}

}  // namespace
