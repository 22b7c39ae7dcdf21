// A bitmap assigned from another shares its pixels until one of the two writes. Every way of
// writing must leave the other bitmap as it was, whichever of the two writes. A bitmap sized
// from nothing, or filled white again, writes its white only when its pixels are next used:
// whatever uses them first must find them white.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "graphics/Bitmap.h"

namespace {

// Checks shared pixels and delayed white filling by comparing pixels after each entry in a table
// of actions. The first test gives two bitmaps the same numbered pixels, writes to one and
// compares both with a third. The second pairs ways of becoming white with ways of first use, on a
// fresh bitmap for each pair, and expects white or the colour that use leaves. Fills draw with
// whatever brush the canvas holds, so its colour is set before they run.
constexpr Pixel kRed = RgbPixel(255, 0, 0);
constexpr Pixel kGreen = RgbPixel(0, 255, 0);

// Gives each pixel its own colour, such as (20, 10, 7) at column 2, row 1. None is red or green,
// so the red fills and the green copies both change something.
void Numbered(TBitmap& bitmap) {
  bitmap.SetSize(3, 2);
  const TBitmap::PixelWriter pixels = bitmap.WritePixels();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pixels->Row(y)[x] = RgbPixel(10 * x, 10 * y, 7);
}

void Green(TBitmap& bitmap) {
  bitmap.SetSize(3, 2);
  FillPixels(*bitmap.WritePixels(), TRect(0, 0, 3, 2), kGreen);
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  const PixelBuffer& pa = std::as_const(a).Pixels();
  const PixelBuffer& pb = std::as_const(b).Pixels();
  // A different size counts as a difference, which is how the "new size" entry shows its effect.
  // It also keeps At() within both buffers.
  if (pa.Width() != pb.Width() || pa.Height() != pb.Height()) return false;
  for (int y = 0; y < pa.Height(); ++y)
    for (int x = 0; x < pa.Width(); ++x)
      if (pa.At(x, y) != pb.At(x, y)) return false;
  return true;
}

TEST(SharedPixels, WritingEitherBitmapLeavesTheOtherAsItWas) {
  TBitmap other;  // a source of pixels for copies
  Green(other);

  const struct {
    const char* name;
    std::function<void(TBitmap&)> write;
  } writes[] = {
      {"fill of the whole bitmap", [](TBitmap& b) { b.Canvas->FillRect(Rect(0, 0, 3, 2)); }},
      {"fill of a part", [](TBitmap& b) { b.Canvas->FillRect(Rect(1, 0, 2, 1)); }},
      {"copy into a part", [&](TBitmap& b) { b.Canvas->CopyRect(Rect(0, 1, 2, 2), other.Canvas, Rect(0, 0, 2, 1)); }},
      {"direct write", [](TBitmap& b) { b.WritePixels()->Row(0)[0] = kRed; }},
      {"new size", [](TBitmap& b) { b.SetSize(4, 2); }},
  };
  for (const auto& w : writes) {
    for (const bool writeCopy : {true, false}) {
      TBitmap source, copy, before;
      Numbered(source);
      // This reference shares the pixels too. A write that leaked into them would change all three
      // bitmaps alike and pass the first check; the second would catch it, as the written bitmap
      // would still equal this one.
      before.Assign(&source);
      copy.Assign(&source);
      TBitmap& written = writeCopy ? copy : source;
      const TBitmap& untouched = writeCopy ? source : copy;
      written.Canvas->Brush->Color = clRed;
      w.write(written);
      EXPECT_TRUE(SamePixels(untouched, before)) << w.name << (writeCopy ? " into the copy" : " into the source");
      EXPECT_FALSE(SamePixels(written, before)) << w.name << ": the write took no effect";
    }
  }
}

TEST(SharedPixels, AWhiteBitmapNotYetWrittenIsWhiteHoweverItIsFirstUsed) {
  constexpr Pixel kWhite = RgbPixel(255, 255, 255);
  TBitmap other;  // a source of pixels for copies
  Green(other);
  const auto fill = [](TBitmap& b, TColor colour) {
    b.Canvas->Brush->Color = colour;
    b.Canvas->FillRect(Rect(0, 0, b.Width, b.Height));
  };

  const struct {
    const char* name;
    std::function<void(TBitmap&)> make;  // on a bitmap just sized 3 x 2
  } whites[] = {
      {"sized from nothing", [](TBitmap&) {}},
      {"filled white over another colour",
       [&](TBitmap& b) {
         fill(b, clBlue);
         fill(b, clWhite);
       }},
      {"filled white again over a part drawn into",
       [&](TBitmap& b) {
         // Puts green in columns 1 and 2, so the white has to replace pixels already written.
         b.Canvas->CopyRect(Rect(1, 0, 3, 2), other.Canvas, Rect(0, 0, 2, 2));
         fill(b, clWhite);
       }},
  };
  const struct {
    const char* name;
    std::function<void(TBitmap&)> use;
    // Right and bottom edges are exclusive: Rect(2, 1, 3, 2) is the single pixel Row(1)[2]. An
    // empty TRect() expects white everywhere, and the colour beside it is then unused.
    TRect changed;  // where the use leaves a colour other than white
    Pixel colour;
  } uses[] = {
      {"read", [](TBitmap&) {}, TRect(), 0},
      {"its transparent colour taken", [](TBitmap& b) { EXPECT_EQ(b.TransparentColor, clWhite); }, TRect(), 0},
      {"fill of the whole bitmap", [](TBitmap& b) { b.Canvas->FillRect(Rect(0, 0, 3, 2)); }, Rect(0, 0, 3, 2), kRed},
      {"fill of a part", [](TBitmap& b) { b.Canvas->FillRect(Rect(1, 0, 2, 1)); }, Rect(1, 0, 2, 1), kRed},
      {"copy into a part", [&](TBitmap& b) { b.Canvas->CopyRect(Rect(0, 1, 2, 2), other.Canvas, Rect(0, 0, 2, 1)); },
       Rect(0, 1, 2, 2), kGreen},
      {"copy into a part from outside its source",
       [&](TBitmap& b) { b.Canvas->CopyRect(Rect(1, 0, 2, 1), other.Canvas, Rect(5, 0, 6, 1)); }, Rect(1, 0, 2, 1),
       RgbPixel(0, 0, 0)},
      {"direct write", [](TBitmap& b) { b.WritePixels()->Row(1)[2] = kRed; }, Rect(2, 1, 3, 2), kRed},
      {"new size", [](TBitmap& b) { b.SetSize(4, 3); }, TRect(), 0},
      {"a copy of it written",
       [](TBitmap& b) {
         TBitmap copy;
         copy.Assign(&b);
         copy.Canvas->FillRect(Rect(0, 0, 3, 2));
       },
       TRect(), 0},
      {"given back a copy of itself",
       [](TBitmap& b) {
         // The copy is gone when the lambda ends, so the bitmap must still have usable pixels
         // without it.
         TBitmap copy;
         copy.Assign(&b);
         b.Assign(&copy);
       },
       TRect(), 0},
  };
  for (const auto& w : whites) {
    for (const auto& u : uses) {
      TBitmap bitmap;
      bitmap.SetSize(3, 2);
      w.make(bitmap);
      // Comes after make, which may leave the brush white; the red fills would then paint white.
      bitmap.Canvas->Brush->Color = clRed;
      u.use(bitmap);
      const PixelBuffer& pixels = std::as_const(bitmap).Pixels();
      ASSERT_EQ(pixels.Width(), bitmap.Width) << w.name << ", " << u.name;
      ASSERT_EQ(pixels.Height(), bitmap.Height) << w.name << ", " << u.name;
      // After the "new size" entry this covers 4 x 3 pixels, so the added column and row must be
      // white too.
      for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
          EXPECT_EQ(pixels.At(x, y), PtInRect(u.changed, TPoint(x, y)) ? u.colour : kWhite)
              << w.name << ", " << u.name << " at " << x << "," << y;
    }
  }
}

}  // namespace
