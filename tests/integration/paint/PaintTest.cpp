// The window repaints only what changed, skips what is covered or known to be see-through,
// and reuses its buffers. These tests check that none of it shows: after every mouse move the
// window shows exactly what painting every layer from scratch gives, and moves allocate
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "AllocationCount.h"
#include "DemoHarness.h"

namespace {

constexpr Pixel kWhite = 0xFFFFFFFFu;

// The client area painted from scratch, pixel by pixel: the form's colour, then each layer's
// picture at its place, leaving out the transparent colour of transparent layers.
PixelBuffer PaintedFromScratch(const TForm1& form) {
  PixelBuffer out(form.ClientWidth, form.ClientHeight);
  FillPixels(out, out.Bounds(), PixelFromColor(ColorToRGB(form.Color)));
  for (const TImage* layer : {form.Image1, form.Image2, form.Image3, form.Image4, form.Image5}) {
    const TBitmap* bitmap = layer->Picture->Graphic;
    if (!bitmap || bitmap->Empty) continue;
    const PixelBuffer& pixels = std::as_const(*bitmap).Pixels();
    EXPECT_EQ(pixels.Width(), layer->Width);  // every layer shows its picture one to one
    EXPECT_EQ(pixels.Height(), layer->Height);
    const std::optional<Pixel> key = bitmap->TransparentPixel();  // none: no colour is left out
    const int left = layer->Left, top = layer->Top;
    const bool transparent = layer->Transparent;
    for (int y = std::max(0, -top); y < pixels.Height() && top + y < out.Height(); ++y) {
      const Pixel* in = pixels.Row(y);
      Pixel* shown = out.Row(top + y);
      for (int x = std::max(0, -left); x < pixels.Width() && left + x < out.Width(); ++x)
        if (!transparent || !key || (in[x] & 0x00FFFFFFu) != (*key & 0x00FFFFFFu)) shown[left + x] = in[x];
    }
  }
  return out;
}

// A foreground with white blocks and single white pixels among coloured ones.
PixelBuffer SpottedPicture(int width, int height) {
  PixelBuffer p = NumberedPicture(width, height, 7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x / 9 + y / 7) % 3 == 0 || (x * 31 + y * 17) % 23 == 0) p.Row(y)[x] = kWhite;
  return p;
}

struct Pictures {
  int backW, backH, foreW, foreH;
};

class Paint : public ::testing::TestWithParam<Pictures> {};

TEST_P(Paint, EveryMoveShowsWhatPaintingEverythingGives) {
  const Pictures& c = GetParam();
  DemoHarness demo;
  demo.WritePictures(NumberedPicture(c.backW, c.backH, 3), SpottedPicture(c.foreW, c.foreH));
  demo.Start();
  const TForm1& form = demo.Form();
  const backend::WindowId window = form.Handle();

  std::uint32_t state = 12345;
  const auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int drag = 0; drag < 8; ++drag) {
    // Grab the layer at a point a copy does not cover, when there is one; else the press
    // reaches a copy and the moves are idle moves over whatever lies there.
    const TPoint grab(form.Image2->Left + form.Image2->Width / 2, form.Image2->Top + form.Image2->Height / 2);
    demo.Press(TPoint(std::clamp(grab.x, 0, form.ClientWidth - 1), std::clamp(grab.y, 0, form.ClientHeight - 1)));
    for (int step = 0; step < 8; ++step) {
      // Anywhere in the client area or a little past it, where the layer stops at the edge.
      demo.Move(TPoint(next(form.ClientWidth + 40) - 20, next(form.ClientHeight + 40) - 20));
      ASSERT_EQ(PictureDifference(demo.Desktop().ClientImage(window), PaintedFromScratch(form)), "")
          << "drag " << drag << " step " << step;
    }
    demo.Release();
    // An idle move over the layer redraws it all the same.
    demo.Move(TPoint(form.Image2->Left + 1, form.Image2->Top + 1));
    ASSERT_EQ(PictureDifference(demo.Desktop().ClientImage(window), PaintedFromScratch(form)), "")
        << "idle move after drag " << drag;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Paint,
                         ::testing::Values(Pictures{300, 200, 100, 80},  // the foreground wraps over edges and corners
                                           Pictures{640, 560, 90, 70},   // parked copies overlap the background
                                           Pictures{120, 90, 150, 110},  // a foreground larger than the background
                                           Pictures{720, 640, 700, 610}),  // both larger than the client area
                         [](const auto& info) {
                           const Pictures& c = info.param;
                           return std::to_string(c.backW) + "x" + std::to_string(c.backH) + "_" +
                                  std::to_string(c.foreW) + "x" + std::to_string(c.foreH);
                         });

TEST(PaintAllocations, DragStepsAndIdleMovesAllocateNothing) {
  DemoHarness demo;
  demo.WritePictures(NumberedPicture(300, 200, 3), SpottedPicture(100, 80));
  demo.Start();
  const TForm1& form = demo.Form();
  const TPoint grab(form.Image2->Left + 50, form.Image2->Top + 40);
  demo.Press(grab);
  // Bring the foreground over the background's corner, so that every layer is drawn into.
  const TPoint corner(form.Image1->Left - 20 + 50, form.Image1->Top - 15 + 40);
  demo.Move(corner);
  const std::uint64_t before = AllocationCount();
  for (int i = 0; i < 20; ++i) demo.Move(TPoint(corner.x + i % 2, corner.y + i % 3));
  EXPECT_EQ(AllocationCount() - before, 0u) << "during drag steps";
  demo.Release();
  const std::uint64_t idle = AllocationCount();
  for (int i = 0; i < 20; ++i) demo.Move(TPoint(corner.x + i % 2, corner.y));
  EXPECT_EQ(AllocationCount() - idle, 0u) << "during idle moves";
}

}  // namespace
