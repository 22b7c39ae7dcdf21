// Composition of a form's client area: background colour, picture controls in creation order,
// transparency, stretching, recomposing only what was invalidated, and a picture control
// claiming to cover only what it paints.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "PaintContract.h"
#include "RecordingBackend.h"
#include "controls/Form.h"
#include "controls/Image.h"

namespace {

constexpr Pixel kRed = RgbPixel(255, 0, 0);
constexpr Pixel kGreen = RgbPixel(0, 255, 0);
constexpr Pixel kBlue = RgbPixel(0, 0, 255);
constexpr Pixel kWhite = RgbPixel(255, 255, 255);
constexpr Pixel kNearWhite = RgbPixel(255, 255, 254);
constexpr Pixel kBackground = RgbPixel(10, 20, 30);

class Composition : public ::testing::Test {
 protected:
  Composition() {
    form->ClientWidth = 40;
    form->ClientHeight = 30;
    form->Color = ColorFromPixel(kBackground);
  }

  // A picture control on the form at (left, top), the picture filled with one colour.
  TImage* AddImage(int left, int top, int width, int height, Pixel colour) {
    TImage* image = new TImage(form);
    image->SetBounds(left, top, width, height);
    image->Parent = form;
    TBitmap* bitmap = image->Picture->Bitmap;
    bitmap->SetSize(width, height);
    const TBitmap::PixelWriter pixels = bitmap->WritePixels();
    FillPixels(*pixels, pixels->Bounds(), colour);
    return image;
  }

  const PixelBuffer& Screen() const { return host.backend.LastPresentation().image; }

  TestHost host;
  TForm* form = new TForm(&host);
};

TEST_F(Composition, ShowPresentsTheWholeClientAreaInTheFormColour) {
  form->Color = clBtnFace;
  form->Show();
  ASSERT_EQ(host.backend.presentations.size(), 1u);
  EXPECT_EQ(host.backend.LastPresentation().dirty, TRect(0, 0, 40, 30));
  EXPECT_EQ(Screen().At(0, 0), PixelFromColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(Screen().At(39, 29), PixelFromColor(ColorToRGB(clBtnFace)));
  EXPECT_TRUE(host.backend.windows[0].shown);
}

TEST_F(Composition, LaterControlsArePaintedOverEarlierOnes) {
  AddImage(0, 0, 20, 20, kRed);
  AddImage(10, 10, 20, 20, kGreen);
  form->Show();
  EXPECT_EQ(Screen().At(5, 5), kRed);
  EXPECT_EQ(Screen().At(15, 15), kGreen);
  EXPECT_EQ(Screen().At(25, 25), kGreen);
  EXPECT_EQ(Screen().At(35, 5), kBackground);
}

TEST_F(Composition, TransparentLeavesOutExactlyTheTransparentColour) {
  AddImage(0, 0, 3, 1, kRed);
  TImage* top = AddImage(0, 0, 3, 1, kWhite);
  {
    const TBitmap::PixelWriter pixels = top->Picture->Bitmap->WritePixels();
    pixels->Row(0)[1] = kNearWhite;
    pixels->Row(0)[2] = kBlue;
  }
  top->Picture->Bitmap->TransparentColor = clWhite;

  form->Show();
  EXPECT_EQ(Screen().At(0, 0), kWhite) << "opaque until Transparent is set";

  top->Transparent = true;
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 30, 20);
  EXPECT_EQ(Screen().At(0, 0), kRed);
  EXPECT_EQ(Screen().At(1, 0), kNearWhite);
  EXPECT_EQ(Screen().At(2, 0), kBlue);
}

TEST_F(Composition, ATransparentColourOfClNoneLeavesOutNoPixel) {
  // A white picture over a red one, its pixels written (row 0) or known from a whole fill
  // (row 1): the two ways a transparent picture is drawn.
  AddImage(0, 0, 3, 2, kRed);
  TImage* written = AddImage(0, 0, 3, 1, kWhite);
  TImage* filled = AddImage(0, 1, 3, 1, kBlue);
  filled->Canvas->Brush->Color = clWhite;
  filled->Canvas->FillRect(Rect(0, 0, 3, 1));
  for (TImage* top : {written, filled}) {
    top->Picture->Bitmap->TransparentColor = clNone;
    top->Transparent = true;
  }
  form->Show();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Screen().At(x, y), kWhite) << x << "," << y;
}

TEST_F(Composition, AFormOfNoColourIsBlackWhereNoControlPaints) {
  AddImage(0, 0, 10, 10, kRed);
  form->Show();
  form->Color = clNone;
  form->Update();
  EXPECT_EQ(Screen().At(20, 20), RgbPixel(0, 0, 0));  // neither white nor the colour before
  EXPECT_EQ(Screen().At(5, 5), kRed);
}

TEST_F(Composition, StretchScalesToTheBoundsOtherwiseDrawnUnscaledAndClipped) {
  // A 2 x 2 picture of four colours in 4 x 4 bounds.
  const Pixel quad[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
  TImage* stretched = AddImage(0, 0, 4, 4, 0);
  TImage* plain = AddImage(10, 0, 4, 4, 0);
  TImage* clipped = AddImage(20, 0, 1, 1, 0);
  for (TImage* image : {stretched, plain, clipped}) {
    TBitmap* bitmap = image->Picture->Bitmap;
    bitmap->SetSize(2, 2);
    const TBitmap::PixelWriter pixels = bitmap->WritePixels();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) pixels->Row(y)[x] = quad[y][x];
  }
  stretched->Stretch = true;
  form->Show();

  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(Screen().At(x, y), quad[y / 2][x / 2]) << x << "," << y;
      EXPECT_EQ(Screen().At(10 + x, y), x < 2 && y < 2 ? quad[y][x] : kBackground) << x << "," << y;
    }
  EXPECT_EQ(Screen().At(20, 0), kRed);
  EXPECT_EQ(Screen().At(21, 0), kBackground);
  EXPECT_EQ(Screen().At(20, 1), kBackground);
}

TEST_F(Composition, AControlWithoutAPictureDrawsNothing) {
  AddImage(0, 0, 10, 10, kRed);
  TImage* empty = new TImage(form);
  empty->SetBounds(0, 0, 10, 10);
  empty->Parent = form;
  form->Show();
  EXPECT_EQ(Screen().At(5, 5), kRed);
  EXPECT_EQ(empty->Picture->Graphic(), nullptr);
}

TEST_F(Composition, MovingAControlRecomposesTheAreaLeftAndTheAreaCovered) {
  TImage* under = AddImage(0, 0, 10, 16, kRed);
  TImage* moving = AddImage(20, 10, 5, 5, kGreen);
  form->Show();
  const std::size_t shown = host.backend.presentations.size();
  // Pixels changed behind the form's back (the bitmap tells no one) show only where the form
  // recomposes.
  under->Picture->Bitmap->OnChange = nullptr;
  FillPixels(*under->Picture->Bitmap->WritePixels(), TRect(0, 0, 10, 16), kBlue);

  // Assigning the value a bound already has changes nothing.
  moving->Left = 20;
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 39, 29);
  EXPECT_EQ(host.backend.presentations.size(), shown);

  moving->Left = 7;
  moving->Top = 8;
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 39, 29);
  ASSERT_EQ(host.backend.presentations.size(), shown + 1);
  EXPECT_EQ(host.backend.LastPresentation().dirty, TRect(7, 8, 25, 15));
  EXPECT_EQ(Screen().At(22, 12), kBackground);  // the area left
  EXPECT_EQ(Screen().At(7, 8), kGreen);         // the area covered, over the red control
  EXPECT_EQ(Screen().At(6, 8), kRed);           // outside the invalid area: not recomposed
  EXPECT_EQ(Screen().At(8, 14), kBlue);         // inside it: recomposed
}

TEST_F(Composition, ATransparentLayerKnownToBeClearOutsideADrawnPartRecomposesOnlyThatPart) {
  // A layer cleared to its transparent colour and drawn into in part shows only that part:
  // moving it and drawing elsewhere recomposes where the part was and where it is, not the
  // layer's bounds before and after.
  TImage* layer = new TImage(form);
  layer->SetBounds(2, 2, 16, 16);
  layer->Parent = form;
  TCanvas* canvas = layer->Canvas;
  layer->Picture->Bitmap->TransparentColor = clWhite;
  layer->Transparent = true;
  canvas->FillRect(Rect(0, 0, 16, 16));
  canvas->Brush->Color = clBlue;
  canvas->FillRect(Rect(0, 0, 3, 3));
  form->Show();
  const std::size_t shown = host.backend.presentations.size();

  layer->Left = 10;
  layer->Top = 5;
  canvas->Brush->Color = clWhite;
  canvas->FillRect(Rect(0, 0, 16, 16));
  canvas->Brush->Color = clBlue;
  canvas->FillRect(Rect(4, 4, 6, 6));
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 39, 29);
  ASSERT_EQ(host.backend.presentations.size(), shown + 1);
  EXPECT_EQ(host.backend.LastPresentation().dirty, TRect(2, 2, 16, 11));
  EXPECT_EQ(Screen().At(2, 2), kBackground);  // where the part was
  EXPECT_EQ(Screen().At(14, 9), kBlue);       // where it is
  EXPECT_EQ(Screen().At(10, 5), kBackground);

  // Once it is no longer transparent, the whole picture shows again.
  layer->Transparent = false;
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 39, 29);
  EXPECT_EQ(host.backend.LastPresentation().dirty, TRect(10, 5, 26, 21));
  EXPECT_EQ(Screen().At(10, 5), kWhite);
}

TEST_F(Composition, DrawingIntoTheCanvasRecomposesOnlyTheControl) {
  TImage* image = new TImage(form);
  image->SetBounds(5, 6, 8, 4);
  image->Parent = form;
  form->Show();
  const std::size_t shown = host.backend.presentations.size();

  // With no picture, the canvas belongs to a new white bitmap of the control's size.
  TCanvas* canvas = image->Canvas;
  TBitmap* bitmap = image->Picture->Graphic;
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 8);
  EXPECT_EQ(bitmap->Height(), 4);
  EXPECT_EQ(bitmap->PixelFormat(), pfDevice);
  EXPECT_EQ(bitmap->Pixels().At(7, 3), kWhite);

  canvas->Brush->Color = clBlue;
  canvas->FillRect(Rect(0, 0, 2, 2));
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 39, 29);
  ASSERT_EQ(host.backend.presentations.size(), shown + 1);
  EXPECT_EQ(host.backend.LastPresentation().dirty, TRect(5, 6, 13, 10));
  EXPECT_EQ(Screen().At(5, 6), kBlue);
  EXPECT_EQ(Screen().At(7, 6), kWhite);
  EXPECT_EQ(Screen().At(4, 6), kBackground);
}

TEST_F(Composition, PartsOutsideTheClientAreaAreLeftOut) {
  AddImage(-5, -5, 10, 10, kRed);
  AddImage(35, 25, 10, 10, kGreen);
  form->Show();
  EXPECT_EQ(Screen().At(4, 4), kRed);
  EXPECT_EQ(Screen().At(5, 5), kBackground);
  EXPECT_EQ(Screen().At(39, 29), kGreen);
  form->Controls(1)->Left = 50;  // moved out entirely: only the part inside is recomposed
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 0, 0);
  EXPECT_EQ(host.backend.LastPresentation().dirty, TRect(35, 25, 40, 30));
  EXPECT_EQ(Screen().At(39, 29), kBackground);
}

TEST_F(Composition, ExtremeBoundsAreLimitedInsteadOfOverflowing) {
  TImage* far = AddImage(0, 0, 4, 4, kRed);
  far->SetBounds(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 105, 105);
  form->Show();
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 1, 1);
  EXPECT_EQ(far->BoundsRect(), Bounds(1 << 29, -(1 << 29), 105, 105));
  EXPECT_EQ(Screen().At(0, 0), kBackground);
}

TEST_F(Composition, APictureControlClaimsToCoverOnlyWhatItPaints) {
  // Each on a 16 x 12 client: bounds, then the picture's size and settings.
  const struct {
    const char* name;
    TRect bounds;
    std::function<void(TImage&)> setUp;
  } cases[] = {
      {"picture of its size", Bounds(2, 3, 8, 6), [](TImage&) {}},
      {"smaller picture", Bounds(2, 3, 8, 6), [](TImage& i) { i.Picture->Bitmap->SetSize(5, 4); }},
      {"larger picture", Bounds(2, 3, 4, 3), [](TImage& i) { i.Picture->Bitmap->SetSize(8, 6); }},
      {"smaller picture stretched", Bounds(2, 3, 8, 6),
       [](TImage& i) {
         i.Picture->Bitmap->SetSize(3, 2);
         i.Stretch = true;
       }},
      {"transparent", Bounds(2, 3, 8, 6),
       [](TImage& i) {
         FillPixels(*i.Picture->Bitmap->WritePixels(), TRect(0, 0, 4, 6), kWhite);
         i.Picture->Bitmap->TransparentColor = clWhite;
         i.Transparent = true;
       }},
      {"empty picture", Bounds(2, 3, 8, 6), [](TImage& i) { i.Picture->Bitmap->SetSize(0, 0); }},
      {"past the client's corner", Bounds(12, 9, 8, 6), [](TImage&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImage* image = AddImage(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height(), kRed);
    c.setUp(*image);
    EXPECT_TRUE(KeepsThePaintContract(*image, 16, 12));
  }
}

}  // namespace

// A picture control whose painting fails while Fail is set.
class TFailingPaint : public TGraphicControl {
 public:
  explicit TFailingPaint(TComponent* owner) : TGraphicControl(owner) {}
  void Paint(PixelBuffer& target, const TRect& clip) override {
    if (Fail) throw std::runtime_error("painting failed");
    FillPixels(target, clip, kBackground);
  }
  bool Fail = false;
};

TEST_F(Composition, APaintingThatFailsIsRaisedWhereTheFormsHandlersReportItNeverIntoTheWindowSystem) {
  form->Show();
  auto* failing = new TFailingPaint(form);
  failing->SetBounds(2, 2, 6, 6);
  failing->Parent = form;
  form->Update();
  failing->Fail = true;
  // A repaint the window system asks for on its own: nothing escapes into it, and the next
  // Update raises the failure, once.
  EXPECT_NO_THROW(host.backend.Repaint(TRect(0, 0, 40, 30)));
  EXPECT_THROW(form->Update(), std::runtime_error);
  EXPECT_NO_THROW(form->Update());
  // Within an event, the form reports it as it reports a handler's failure, and goes on.
  failing->Invalidate();
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 30, 20);
  ASSERT_EQ(host.reported.size(), 1u);
  EXPECT_EQ(host.reported[0], "painting failed");
  failing->Fail = false;
  failing->Invalidate();
  host.backend.Mouse(backend::MouseAction::Move, backend::MouseButton::None, 0, 31, 20);
  EXPECT_EQ(host.reported.size(), 1u);
  EXPECT_EQ(Screen().At(4, 4), kBackground);
}
