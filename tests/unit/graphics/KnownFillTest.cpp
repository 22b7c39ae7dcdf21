// What a bitmap knows of its pixels without reading them lets it leave out fills that change
// nothing. That knowledge must narrow with every drawing and be dropped by every other kind of
// write, or pixels that should change are left as they were.

#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "graphics/KnownFill.h"

namespace {

constexpr Pixel kRed = RgbPixel(255, 0, 0);
constexpr Pixel kBlue = RgbPixel(0, 0, 255);

TEST(KnownFill, DrawingNarrowsWhatAFillMadeKnownUntilTheNextFill) {
  const TRect bounds(0, 0, 10, 8);
  KnownFill known;
  EXPECT_FALSE(known.Value());
  known.Filled(kRed);
  EXPECT_TRUE(known.AllAre(kRed));
  EXPECT_FALSE(known.AllAre(kBlue));

  known.Drawn(TRect(10, 0, 20, 8), bounds);  // only touches the right edge
  EXPECT_TRUE(known.AllAre(kRed));
  known.Drawn(TRect(-5, -5, 2, 2), bounds);
  known.Drawn(TRect(6, 4, 7, 5), bounds);
  EXPECT_FALSE(known.AllAre(kRed));
  EXPECT_EQ(known.Value(), kRed);
  EXPECT_EQ(known.DrawnPart(), TRect(0, 0, 7, 5));  // clipped, and both parts held

  known.Filled(kBlue);
  EXPECT_TRUE(known.AllAre(kBlue));
  known.Forget();
  EXPECT_FALSE(known.Value());
  EXPECT_FALSE(known.AllAre(kBlue));
}

TEST(BitmapFill, AWholeFillChangesNothingOnlyWhereEveryPixelIsKnownToHaveItsColour) {
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  int changes = 0;
  bitmap.OnChange = [&changes] { ++changes; };
  // Reading through the const pixels leaves what is known as it is.
  const auto at = [](const TBitmap& b, int x, int y) { return b.Pixels().At(x, y); };
  // The number of changes a fill raises.
  const auto fill = [&changes](TBitmap& b, TColor colour, const TRect& r) {
    changes = 0;
    b.Canvas->Brush->Color = colour;
    b.Canvas->FillRect(r);
    return changes;
  };

  EXPECT_EQ(fill(bitmap, clRed, Rect(0, 0, 4, 3)), 1);
  EXPECT_EQ(fill(bitmap, clRed, Rect(-1, -1, 9, 9)), 0) << "red everywhere already";
  EXPECT_EQ(fill(bitmap, clBlue, Rect(1, 1, 2, 2)), 1);
  EXPECT_EQ(fill(bitmap, clRed, Rect(0, 0, 4, 3)), 1) << "over the blue part";
  EXPECT_EQ(at(bitmap, 1, 1), kRed);

  // The knowledge goes with pixels shared by Assign, and is dropped by a direct write and by
  // a new size.
  bitmap.Canvas->FillRect(Rect(0, 0, 4, 3));
  TBitmap copy;
  copy.Assign(&bitmap);
  copy.OnChange = [&changes] { ++changes; };
  EXPECT_EQ(fill(copy, clRed, Rect(0, 0, 4, 3)), 0);
  const int before = changes;
  copy.WritePixels()->Row(2)[3] = kBlue;
  EXPECT_EQ(changes, before + 1) << "the writer's end raises OnChange";
  EXPECT_EQ(fill(copy, clRed, Rect(0, 0, 4, 3)), 1);
  EXPECT_EQ(at(copy, 3, 2), kRed);
  copy.SetSize(5, 3);
  EXPECT_EQ(fill(copy, clRed, Rect(0, 0, 5, 3)), 1);
  EXPECT_EQ(at(copy, 4, 0), kRed);
}

TEST(BitmapFill, AWholeFillOverAPartlyDrawnFillLeavesEveryPixelItsColour) {
  // A whole fill after one of the same colour writes only what was drawn since; whatever was
  // drawn, and however the pixels are shared, every pixel must end up the fill's colour.
  const auto allAre = [](const TBitmap& b, Pixel value) {
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        if (b.Pixels().At(x, y) != value) return false;
      }
    }
    return true;
  };
  TBitmap source;
  source.SetSize(6, 5);
  source.Canvas->Brush->Color = clBlue;
  source.Canvas->FillRect(Rect(0, 0, 6, 5));

  TBitmap layer;
  layer.SetSize(9, 7);
  layer.Canvas->Brush->Color = clRed;
  layer.Canvas->FillRect(Rect(0, 0, 9, 7));
  // Drawn into in two places far apart, by a copy and by a part fill.
  layer.Canvas->CopyRect(Rect(0, 0, 2, 2), source.Canvas, Rect(0, 0, 2, 2));
  layer.Canvas->Brush->Color = clBlue;
  layer.Canvas->FillRect(Rect(7, 5, 9, 7));
  layer.Canvas->Brush->Color = clRed;
  layer.Canvas->FillRect(Rect(0, 0, 9, 7));
  EXPECT_TRUE(allAre(layer, kRed));

  // Pixels shared with a copy are not written into: the filled picture gets its own, whole.
  layer.Canvas->CopyRect(Rect(3, 3, 5, 5), source.Canvas, Rect(0, 0, 2, 2));
  TBitmap copy;
  copy.Assign(&layer);
  copy.Canvas->Brush->Color = clRed;
  copy.Canvas->FillRect(Rect(0, 0, 9, 7));
  EXPECT_TRUE(allAre(copy, kRed));
  EXPECT_EQ(layer.Pixels().At(3, 3), kBlue) << "the picture shared from keeps its pixels";
}

}  // namespace
