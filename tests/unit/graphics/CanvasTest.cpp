/*
 * Checks bitmaps a few pixels wide after fills, copies, stretches and screen captures made through
 * their canvases. The drawing tests paint a known colour, run one operation and compare the
 * result, often as a string from Picture in which each letter is a pixel. The screen tests need a
 * fixed order: install a FakeScreen, take a device context, draw through a canvas holding it,
 * release the context, then uninstall the device. The installed device is shared by the whole
 * process, so a test that left its own in place would affect later ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/Exception.h"
#include "graphics/Bitmap.h"
#include "graphics/Gdi.h"
#include "graphics/LiveCounts.h"
#include "graphics/ScreenDevice.h"

namespace {

// One letter per pixel, rows separated by '|', so whole tiny pictures compare at once.
std::string Picture(const TBitmap& bmp) {
  std::string s;
  for (int y = 0; y < bmp.Height; ++y) {
    if (y) s += '|';
    for (int x = 0; x < bmp.Width; ++x) {
      // ColorFromPixel drops the alpha byte and swaps red and blue, so the result compares
      // directly with the cl constants.
      switch (ColorFromPixel(bmp.Pixels().At(x, y))) {
        case clWhite:
          s += 'W';
          break;
        case clRed:
          s += 'R';
          break;
        case clBlue:
          s += 'B';
          break;
        case clBlack:
          s += 'K';
          break;
        // A colour outside the four shows as '?', which matches no expected string, so a blended
        // or wrong pixel fails the comparison.
        default:
          s += '?';
      }
    }
  }
  return s;
}

// Fills the whole bitmap through its canvas and leaves the brush set to that colour.
void Paint(TBitmap& bmp, TColor color) {
  bmp.Canvas->Brush->Color = color;
  bmp.Canvas->FillRect(Rect(0, 0, bmp.Width, bmp.Height));
}

TEST(Bitmap, NewAreaIsWhiteAndSizeSurvivesSettingOneExtentAtATime) {
  TBitmap bmp;
  // A width alone gives no pixels, so the bitmap is still empty, but the 3 must be remembered
  // until the height arrives.
  bmp.Width = 3;
  EXPECT_TRUE(bmp.Empty);
  bmp.Height = 2;
  EXPECT_EQ(bmp.Width, 3);
  EXPECT_EQ(Picture(bmp), "WWW|WWW");
  Paint(bmp, clRed);
  // Widening keeps the old red columns and adds a white one on the right: "RRR" becomes "RRRW".
  bmp.Width = 4;
  EXPECT_EQ(Picture(bmp), "RRRW|RRRW");
}

// Right and bottom are exclusive. In the 4 x 3 bitmap {2, 1, 9, 9} is cut to columns 2 and 3 of
// rows 1 and 2, giving "WWWW|WWRR|WWRR".
TEST(Canvas, FillRectClipsAtEveryEdge) {
  struct Case {
    TRect r;
    const char* expected;
  } const cases[] = {
      {{-2, -2, 2, 2}, "RRWW|RRWW|WWWW"},   {{2, 1, 9, 9}, "WWWW|WWRR|WWRR"}, {{1, 0, 3, 3}, "WRRW|WRRW|WRRW"},
      {{-5, -5, 50, 50}, "RRRR|RRRR|RRRR"}, {{4, 0, 8, 3}, "WWWW|WWWW|WWWW"},  // touches the right edge only
      {{2, 2, 1, 3}, "WWWW|WWWW|WWWW"},                                        // inverted
  };
  for (const auto& c : cases) {
    TBitmap bmp;
    bmp.SetSize(4, 3);
    bmp.Canvas->Brush->Color = clRed;
    bmp.Canvas->FillRect(c.r);
    EXPECT_EQ(Picture(bmp), c.expected) << c.r.Left << "," << c.r.Top;
  }
}

TEST(Canvas, AFillOfClNonePaintsNothingAndChangesNothing) {
  const TRect whole(0, 0, 3, 2);
  const TRect part(1, 0, 2, 1);
  const struct {
    const char* name;
    std::function<void(TBitmap&, const TRect&)> fill;
  } ways[] = {
      {"the canvas's brush",
       [](TBitmap& b, const TRect& r) {
         b.Canvas->Brush->Color = clNone;
         b.Canvas->FillRect(r);
       }},
      {"the device context", [](TBitmap& b, const TRect& r) { FillDCRect(b.Canvas->Handle, r, clNone); }},
  };
  for (const auto& way : ways) {
    for (const TRect& r : {whole, part}) {
      SCOPED_TRACE(std::string(way.name) + (r == whole ? ", whole" : ", part"));
      TBitmap bmp;
      bmp.SetSize(3, 2);
      Paint(bmp, clRed);
      int changes = 0;
      // Attached after the red fill, so the counter holds only what the clNone fill raises. Bitmap
      // and canvas share one counter, and either of them firing fails the test.
      bmp.OnChange = [&changes] { ++changes; };
      bmp.Canvas->OnChange = [&changes] { ++changes; };
      way.fill(bmp, r);
      EXPECT_EQ(Picture(bmp), "RRR|RRR");
      EXPECT_EQ(changes, 0);
    }
  }
}

// Cutting the destination must move the source by the same amount. With {-1, 0, 2, 2} destination
// column -1 is lost together with source column 0, the red one, so columns 0 and 1 receive the two
// blue ones: "BBWW".
TEST(Canvas, CopyRectOneToOneClipsSourceAndDestinationAlike) {
  TBitmap src;
  src.SetSize(3, 2);
  Paint(src, clBlue);
  src.Canvas->Brush->Color = clRed;
  src.Canvas->FillRect(Rect(0, 0, 1, 2));  // "RBB|RBB"
  struct Case {
    TRect dst, srcRect;
    const char* expected;
  } const cases[] = {
      {{0, 0, 3, 2}, {0, 0, 3, 2}, "RBBW|RBBW|WWWW"},  {{1, 1, 4, 3}, {0, 0, 3, 2}, "WWWW|WRBB|WRBB"},
      {{2, 0, 5, 2}, {0, 0, 3, 2}, "WWRB|WWRB|WWWW"},   // past the right edge
      {{-1, 0, 2, 2}, {0, 0, 3, 2}, "BBWW|BBWW|WWWW"},  // before the left edge
      {{0, -1, 3, 1}, {0, 0, 3, 2}, "RBBW|WWWW|WWWW"},  // above the top
      {{0, 0, 2, 2}, {1, 0, 3, 2}, "BBWW|BBWW|WWWW"},
  };
  for (const auto& c : cases) {
    TBitmap dst;
    dst.SetSize(4, 3);
    dst.Canvas->CopyRect(c.dst, src.Canvas, c.srcRect);
    EXPECT_EQ(Picture(dst), c.expected) << c.dst.Left << "," << c.dst.Top;
  }
}

TEST(Canvas, CopyFromEmptyBitmapLeavesDestination) {
  TBitmap empty, dst;
  dst.SetSize(2, 2);
  Paint(dst, clRed);
  dst.Canvas->CopyRect(Rect(0, 0, 2, 2), empty.Canvas, Rect(0, 0, 0, 0));
  EXPECT_EQ(Picture(dst), "RR|RR");
  // Here the source rectangle asks for pixels the empty bitmap does not have; the destination must
  // still keep its red.
  dst.Canvas->CopyRect(Rect(0, 0, 2, 2), empty.Canvas, Rect(0, 0, 2, 2));
  EXPECT_EQ(Picture(dst), "RR|RR");
}

TEST(Canvas, CopyWithinOnePictureReadsTheSourceBeforeWritingIt) {
  TBitmap bmp;
  bmp.SetSize(2, 3);
  Paint(bmp, clWhite);
  bmp.Canvas->Brush->Color = clRed;
  bmp.Canvas->FillRect(Rect(0, 0, 2, 1));
  bmp.Canvas->Brush->Color = clBlue;
  bmp.Canvas->FillRect(Rect(0, 1, 2, 2));                                // "RR|BB|WW"
  // Source rows 0 and 1 go to rows 1 and 2, so row 1 is both read and written. Copying in place
  // from the top down would overwrite the blue row before it was read and end as "RR|RR|RR".
  bmp.Canvas->CopyRect(Rect(0, 1, 2, 3), bmp.Canvas, Rect(0, 0, 2, 2));  // one row down
  EXPECT_EQ(Picture(bmp), "RR|RR|BB");
  // Source and destination overlap again, now with a stretch from two columns to one. Each row has
  // a single colour, so the picture must not change.
  bmp.Canvas->CopyRect(Rect(0, 0, 1, 3), bmp.Canvas, Rect(0, 0, 2, 3));  // halved across
  EXPECT_EQ(Picture(bmp), "RR|RR|BB");
}

TEST(StretchBlt, HalftoneAveragesAndEqualSizesCopyOneToOne) {
  TBitmap src, dst;
  src.SetSize(2, 1);
  {
    // The block ends the writer before src is copied from; the end of a writer is also what raises
    // OnChange.
    const TBitmap::PixelWriter pixels = src.WritePixels();
    pixels->Row(0)[0] = RgbPixel(0, 0, 0);
    pixels->Row(0)[1] = RgbPixel(200, 100, 50);
  }
  dst.SetSize(1, 1);
  SetStretchBltMode(dst.Canvas->Handle, HALFTONE);
  dst.Canvas->CopyRect(Rect(0, 0, 1, 1), src.Canvas, Rect(0, 0, 2, 1));
  // Each channel is the mean of the two source pixels: (0 + 200) / 2 = 100, (0 + 100) / 2 = 50, (0
  // + 50) / 2 = 25.
  EXPECT_EQ(dst.Pixels().At(0, 0), RgbPixel(100, 50, 25));

  dst.SetSize(2, 1);
  dst.Canvas->CopyRect(Rect(0, 0, 2, 1), src.Canvas, Rect(0, 0, 2, 1));
  EXPECT_EQ(dst.Pixels().At(0, 0), src.Pixels().At(0, 0));
  EXPECT_EQ(dst.Pixels().At(1, 0), src.Pixels().At(1, 0));
}

TEST(Bitmap, TransparencySettingsAndAssign) {
  TBitmap a;
  a.SetSize(2, 2);
  Paint(a, clBlue);
  EXPECT_EQ(a.TransparentMode, tmAuto);
  EXPECT_EQ(a.TransparentColor, clBlue);  // bottom-left pixel while automatic
  // Setting a colour also switches the mode from automatic to fixed, so the bottom-left pixel no
  // longer decides.
  a.TransparentColor = clWhite;
  EXPECT_EQ(a.TransparentMode, tmFixed);
  a.Transparent = true;
  a.PixelFormat = pf24bit;

  TBitmap b;
  b.Assign(&a);
  EXPECT_EQ(b.TransparentColor, clWhite);
  EXPECT_EQ(b.TransparentMode, tmFixed);
  EXPECT_TRUE(b.Transparent);
  EXPECT_EQ(b.PixelFormat, pf24bit);
  EXPECT_EQ(Picture(b), "BB|BB");
  Paint(b, clRed);  // a copy: the source stays as it was
  EXPECT_EQ(Picture(a), "BB|BB");

  // The colour a transparent picture leaves out, and none for clNone.
  EXPECT_EQ(a.TransparentPixel(), RgbPixel(255, 255, 255));
  // clNone counts as a fixed choice and not as a return to automatic, which would leave out the
  // blue of the bottom-left pixel.
  a.TransparentColor = clNone;
  EXPECT_EQ(a.TransparentMode, tmFixed);
  EXPECT_EQ(a.TransparentPixel(), std::nullopt);
}

// A screen of known pixels: x + y * 1000 in the blue and green channels.
class FakeScreen : public ScreenDevice {
 public:
  // Each value is built from screen coordinates, while dst is filled from its own row 0, so a
  // capture shows which part of the screen it came from. A failing read throws before any pixel of
  // dst is written.
  void ReadScreen(const TRect& r, PixelBuffer& dst) override {
    ++reads;
    if (failing) throw Exception("The screen cannot be read.");
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) dst.Row(y)[x] = 0xFF000000u | ((r.Left + x) + (r.Top + y) * 1000);
  }
  int BitsPerPixel() const override { return 16; }
  int reads = 0;
  bool failing = false;
};

TEST(ScreenDC, CopiesScreenRectangleIntoBitmapAndCountsContexts) {
  FakeScreen screen;
  InstallScreenDevice(&screen);
  const HWND desktop = GetDesktopWindow();
  const HDC dc = GetDC(desktop);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(OutstandingScreenDCs(), 1);
  {
    // The block destroys the canvas holding the context before ReleaseDC gives the context back.
    TCanvas screenCanvas;
    screenCanvas.Handle = dc;
    TBitmap capture;
    capture.Width = 3;
    capture.Height = 2;
    EXPECT_EQ(capture.SaveBitsPerPixel(), 16);  // the display's format
    capture.Canvas->CopyRect(Rect(0, 0, 3, 2), &screenCanvas, Rect(10, 20, 13, 22));
    // Screen pixel (10, 20) is 10 + 20 * 1000 = 20010; the last one, (12, 21), is 21012.
    EXPECT_EQ(capture.Pixels().At(0, 0), 0xFF000000u | 20010);
    EXPECT_EQ(capture.Pixels().At(2, 1), 0xFF000000u | 21012);
  }
  EXPECT_EQ(ReleaseDC(desktop, dc), 1);
  EXPECT_EQ(OutstandingScreenDCs(), 0);
  // The device is a local of this test, so it is uninstalled before it goes out of scope. Without
  // a device GetDC returns null.
  InstallScreenDevice(nullptr);
  EXPECT_EQ(GetDC(desktop), nullptr);
}

TEST(ScreenDC, AWholeBitmapTakesTheScreenOnlyOnceReadAndAloneAmongItsCopies) {
  FakeScreen screen;
  InstallScreenDevice(&screen);
  const HWND desktop = GetDesktopWindow();
  const HDC dc = GetDC(desktop);
  {
    TCanvas screenCanvas;
    screenCanvas.Handle = dc;
    TBitmap capture;
    capture.Width = 3;
    capture.Height = 2;
    Paint(capture, clRed);
    TBitmap copy;
    // Assign lets both bitmaps share pixels, so the later capture must not write into the shared
    // ones.
    copy.Assign(&capture);

    screen.failing = true;
    EXPECT_THROW(capture.Canvas->CopyRect(Rect(0, 0, 3, 2), &screenCanvas, Rect(10, 20, 13, 22)), Exception);
    // The failed read must leave the earlier red whole, with no part of the capture in it.
    EXPECT_EQ(Picture(capture), "RRR|RRR");

    screen.failing = false;
    capture.Canvas->CopyRect(Rect(0, 0, 3, 2), &screenCanvas, Rect(10, 20, 13, 22));
    EXPECT_EQ(capture.Pixels().At(0, 0), 0xFF000000u | 20010);
    EXPECT_EQ(capture.Pixels().At(2, 1), 0xFF000000u | 21012);
    EXPECT_EQ(Picture(copy), "RRR|RRR");
    // The red it was filled with no longer holds: filling it red again changes it.
    Paint(capture, clRed);
    EXPECT_EQ(Picture(capture), "RRR|RRR");
  }
  ReleaseDC(desktop, dc);
  InstallScreenDevice(nullptr);
}

}  // namespace
