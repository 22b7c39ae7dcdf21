// The real main window on desktops denser than the 96 dpi it is designed for: the window, its
// controls and the font grow by the density over 96 (MulDivRounded rounding), the window keeps its
// designed place and the pictures stay one picture pixel per screen pixel; a window that comes
// to show at another density is laid out as a start at that density lays it out.

#include <gtest/gtest.h>

#include <string>

#include "DemoHarness.h"
#include "ExpectedScreen.h"
#include "graphics/bmp/BmpDecoder.h"

namespace {

// Room for the window at 192 dpi: 1380 x 1202 client pixels at (192, 107).
DemoScreen DenseScreen(int pixelsPerInch) { return DemoScreen{2048, 1536, pixelsPerInch}; }

// The button's place in client coordinates.
TRect ButtonOnClient(const DemoHarness& demo) {
  const TRect r = demo.Desktop().ButtonRect(demo.Desktop().Buttons(demo.Form().Handle()).at(0));
  const TPoint origin = demo.ClientToScreen(TPoint(0, 0));
  return TRect(r.Left - origin.x, r.Top - origin.y, r.Right - origin.x, r.Bottom - origin.y);
}

PixelBuffer MergedPicture(const DemoHarness& demo) {
  const auto file = demo.ReadFile("merge.bmp");
  if (!file) return PixelBuffer();
  return DecodeBmp(*file).pixels;
}

TEST(Density, At192DpiTheLayoutDoublesAndThePicturesStayOneToOne) {
  DemoHarness demo;
  const PixelBuffer back = NumberedPicture(300, 200, 1);
  const PixelBuffer fore = NumberedPictureWithWhite(100, 80, 2);
  demo.WritePictures(back, fore);
  demo.Start(DenseScreen(192));
  const TForm1& form = demo.Form();
  ASSERT_TRUE(demo.Desktop().ErrorBoxes().empty());

  const TRect client = demo.Desktop().ClientRect(form.Handle());
  EXPECT_EQ(client.Width(), 1380);
  EXPECT_EQ(client.Height(), 1202);
  const TRect frame = demo.Desktop().FrameRect(form.Handle());
  EXPECT_EQ(TPoint(frame.Left, frame.Top), TPoint(192, 107));  // not scaled
  EXPECT_EQ(ButtonOnClient(demo), Bounds(1120, 1104, 242, 82));
  const backend::ButtonId button = demo.Desktop().Buttons(form.Handle()).at(0);
  EXPECT_EQ(demo.Desktop().ButtonFont(button).height, -22);
  EXPECT_EQ(form.PixelsPerInch(), 192);
  EXPECT_EQ(form.TextHeight(), 26);

  // The background centred in the larger client area, the foreground beside it, both at
  // their own size.
  EXPECT_EQ(LayerBounds(form.Image1), Bounds(540, 501, 300, 200));
  EXPECT_EQ(LayerBounds(form.Image2), Bounds(850, 501, 100, 80));
  PixelBuffer want = EmptyClient(demo);
  Paste(want, back, 540, 501, false);
  Paste(want, fore, 850, 501, true);
  PaintButton(want, demo);
  EXPECT_TRUE(SamePicture(demo.ClientOnScreen(), want));
  demo.ClickMerge();
  EXPECT_TRUE(SamePicture(MergedPicture(demo), back));

  // The drag stops at the edges of the scaled client area.
  demo.PlaceForeground(TPoint(1350, 1150));
  EXPECT_EQ(LayerBounds(form.Image2), Bounds(1280, 1122, 100, 80));
}

// Without a background the designed layout stays, scaled: Merge then saves the designed
// background's scaled square.
TEST(Density, TheDesignedLayoutScalesWithHalvesRoundedAwayFromZero) {
  const struct {
    int dpi;
    int clientWidth, clientHeight;
    TRect image1, image2, button;
    int fontHeight;
  } cases[] = {
      {96, 690, 601, Bounds(8, 8, 121, 121), Bounds(136, 8, 121, 121), Bounds(560, 552, 121, 41), -11},
      // 862.5, 151.25, 51.25, -13.75
      {120, 863, 751, Bounds(10, 10, 151, 151), Bounds(170, 10, 151, 151), Bounds(700, 690, 151, 51), -14},
      // 901.5, 181.5, 61.5, -16.5
      {144, 1035, 902, Bounds(12, 12, 182, 182), Bounds(204, 12, 182, 182), Bounds(840, 828, 182, 62), -17},
      {192, 1380, 1202, Bounds(16, 16, 242, 242), Bounds(272, 16, 242, 242), Bounds(1120, 1104, 242, 82), -22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
    DemoHarness demo;
    demo.WritePicture("fore.bmp", NumberedPicture(100, 80, 2));
    demo.Start(DenseScreen(c.dpi));
    ASSERT_EQ(demo.Desktop().ErrorBoxes().size(), 1u);
    const TForm1& form = demo.Form();

    EXPECT_EQ(form.ClientWidth(), c.clientWidth);
    EXPECT_EQ(form.ClientHeight(), c.clientHeight);
    EXPECT_EQ(LayerBounds(form.Image1), c.image1);
    EXPECT_EQ(LayerBounds(form.Image2), c.image2);
    EXPECT_EQ(ButtonOnClient(demo), c.button);
    const backend::ButtonId button = demo.Desktop().Buttons(form.Handle()).at(0);
    EXPECT_EQ(demo.Desktop().ButtonFont(button).height, c.fontHeight);

    demo.ClickMerge();
    const PixelBuffer merged = MergedPicture(demo);
    EXPECT_EQ(merged.Width(), c.image1.Width());
    EXPECT_EQ(merged.Height(), c.image1.Height());
  }
}

// What a start at some density shows: the layout, the buttons and the screen.
struct Shown {
  int clientWidth, clientHeight, pixelsPerInch;
  TRect image1, image2, button;
  int fontHeight;
  PixelBuffer client;
};

Shown ShownBy(const DemoHarness& demo) {
  const TForm1& form = demo.Form();
  const backend::ButtonId button = demo.Desktop().Buttons(form.Handle()).at(0);
  const TRect client = demo.Desktop().ClientRect(form.Handle());
  return Shown{client.Width(),
               client.Height(),
               form.PixelsPerInch(),
               LayerBounds(form.Image1),
               LayerBounds(form.Image2),
               ButtonOnClient(demo),
               demo.Desktop().ButtonFont(button).height,
               demo.ClientOnScreen()};
}

TEST(Density, AWindowMovedToAnotherDensityIsLaidOutAsAStartThereLaysItOut) {
  const struct {
    int from, to;
    bool background;  // back.bmp loads; without it the designed layout stays
  } cases[] = {
      {192, 120, true},  // a Wayland window shown at scale 2, then given 1.25
      {192, 144, true}, {120, 192, true}, {96, 168, true}, {192, 120, false}, {144, 96, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " dpi" +
                 (c.background ? "" : ", no background"));
    const PixelBuffer back = NumberedPicture(300, 200, 1);
    const PixelBuffer fore = NumberedPictureWithWhite(100, 80, 2);
    const auto write = [&](const DemoHarness& demo) {
      demo.WritePicture("fore.bmp", fore);
      if (c.background) demo.WritePicture("back.bmp", back);
    };

    Shown want;
    {
      DemoHarness fresh;
      write(fresh);
      fresh.Start(DenseScreen(c.to));
      want = ShownBy(fresh);
    }

    DemoHarness demo;
    write(demo);
    demo.Start(DenseScreen(c.from));
    // With the pictures loaded, a drag in progress, the foreground across the background's
    // corner. (Without them the layers are whatever the designed layout and a drag made them.)
    if (c.background) {
      const TRect image1 = LayerBounds(demo.Form().Image1);
      const TRect image2 = LayerBounds(demo.Form().Image2);
      demo.Press(TPoint(image2.Left + 1, image2.Top + 1));
      demo.Move(TPoint(image1.Left - 20, image1.Top - 10));
    }

    demo.Desktop().MoveToDensity(demo.Form().Handle(), c.to);
    demo.Desktop().Run();
    const Shown got = ShownBy(demo);
    EXPECT_EQ(got.clientWidth, want.clientWidth);
    EXPECT_EQ(got.clientHeight, want.clientHeight);
    EXPECT_EQ(got.pixelsPerInch, c.to);
    EXPECT_EQ(got.image1, want.image1);
    EXPECT_EQ(got.image2, want.image2);
    EXPECT_EQ(got.button, want.button);
    EXPECT_EQ(got.fontHeight, want.fontHeight);
    EXPECT_TRUE(SamePicture(got.client, want.client));

    // The drag ended with the move: further moves leave the foreground, and Merge saves the
    // background as a fresh start does.
    if (c.background) {
      demo.Move(TPoint(5, 5));
      demo.Release();
      EXPECT_EQ(LayerBounds(demo.Form().Image2), want.image2);
    }
    demo.ClickMerge();
    const PixelBuffer merged = MergedPicture(demo);
    if (c.background) {
      EXPECT_TRUE(SamePicture(merged, back));
    } else {
      EXPECT_EQ(merged.Width(), want.image1.Width());
    }
  }
}

}  // namespace
