#include "Unit1.h"

#include <cstdint>

#include "WrapGeometry.h"
#include "graphics/Gdi.h"

extern const std::string_view kUnit1FormDescription;

TForm1* Form1 = nullptr;

namespace {

// The drag of the foreground layer, written only by its three mouse handlers.
bool Dragging = false;
std::int32_t StartX = 0;  // grab point in the foreground layer's own coordinates
std::int32_t StartY = 0;
OverlapState HorzOverlap = 0;  // of the foreground layer against the background, per axis
OverlapState VertOverlap = 0;

bool AnyButtonHeld(const TShiftState& shift) {
  return shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle);
}

TRect BoundsOf(const TImage* image) { return Bounds(image->Left, image->Top, image->Width, image->Height); }

TRect WholeLayer(const TImage* image) { return Rect(0, 0, image->Width, image->Height); }

}  // namespace

void ResetDragState() {
  Dragging = false;
  StartX = StartY = 0;
  HorzOverlap = VertOverlap = 0;
}

std::string_view TForm1::Description() { return kUnit1FormDescription; }

const PublishedTable<TForm1>& TForm1::Published() {
  static const PublishedTable<TForm1> table =
      PublishedTable<TForm1>()
          .Member("Image1", &TForm1::Image1)
          .Member("Image2", &TForm1::Image2)
          .Member("Image3", &TForm1::Image3)
          .Member("Button1", &TForm1::Button1)
          .Member("Image4", &TForm1::Image4)
          .Member("Image5", &TForm1::Image5)
          .Handler("FormCreate", &TForm1::FormCreate)
          .Handler("FormDestroy", &TForm1::FormDestroy)
          .Handler("FormAfterMonitorDpiChanged", &TForm1::FormAfterMonitorDpiChanged)
          .Handler("Image2MouseDown", &TForm1::Image2MouseDown)
          .Handler("Image2MouseMove", &TForm1::Image2MouseMove)
          .Handler("Image2MouseUp", &TForm1::Image2MouseUp)
          .Handler("Button1Click", &TForm1::Button1Click);
  return table;
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  DoubleBuffered = true;
  BackBitmap = std::make_unique<TBitmap>();
  ForeBitmap = std::make_unique<TBitmap>();
  // Both loads come before any layout, so a failed load leaves the designed layout.
  BackBitmap->LoadFromFile("back.bmp");
  ForeBitmap->LoadFromFile("fore.bmp");
  PlaceLayers();
}

void TForm1::PlaceLayers() {
  Image1->Width = BackBitmap->Width;
  Image1->Height = BackBitmap->Height;
  Image1->Left = (ClientWidth - Image1->Width) / 2;
  Image1->Top = (ClientHeight - Image1->Height) / 2;
  Image1->Stretch = true;
  Image1->Picture->Bitmap->Assign(BackBitmap.get());

  Image2->Width = ForeBitmap->Width;
  Image2->Height = ForeBitmap->Height;
  Image2->Left = Image1->Left + Image1->Width + 10;
  Image2->Top = Image1->Top;
  Image2->Stretch = true;
  Image2->Picture->Bitmap->Assign(ForeBitmap.get());
  // Assign carries the source's transparency settings, so the colour is set after it.
  Image2->Picture->Bitmap->TransparentColor = clWhite;
  Image2->Transparent = true;

  for (TImage* copy : {Image3, Image4, Image5}) {
    // Sized before its canvas is first used: the canvas makes a bitmap of the current size.
    copy->Width = ForeBitmap->Width;
    copy->Height = ForeBitmap->Height;
    copy->Left = 0;
    copy->Top = 0;
    copy->Stretch = true;
    copy->Canvas->Brush->Color = clWhite;
    copy->Canvas->FillRect(Rect(0, 0, copy->Width, copy->Height));
    copy->Picture->Bitmap->TransparentColor = clWhite;
    copy->Transparent = true;
  }
  LayersPlaced = true;
}

void TForm1::FormAfterMonitorDpiChanged(TObject* /*Sender*/, int /*OldDPI*/, int /*NewDPI*/) {
  // The form has scaled its designed layout to the new density, the layers' sizes included;
  // the layers go back to their start-up places, at their pictures' own sizes, and a drag in
  // progress ends. After a failed load the designed layout stays, as at start-up.
  ResetDragState();
  if (LayersPlaced) PlaceLayers();
}

void TForm1::FormDestroy(TObject* /*Sender*/) {
  BackBitmap.reset();
  ForeBitmap.reset();
}

void TForm1::Image2MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  Dragging = true;
  StartX = X;
  StartY = Y;
}

void TForm1::Image2MouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Dragging = false;
}

void TForm1::Image2MouseMove(TObject* /*Sender*/, TShiftState Shift, int X, int Y) {
  // A drag whose release went elsewhere (a right or middle button let go away from the
  // layer) ends at the first move that comes with no button held.
  if (Dragging && !AnyButtonHeld(Shift)) Dragging = false;

  if (Dragging) {
    const int dx = X - StartX;
    const int dy = Y - StartY;
    const TRect client = ClientRect;

    const AxisStep horizontal =
        StepAxis(Image2->Left, Image2->Width, dx, client.Left, client.Right, Image1->Left, Image1->Width);
    Image2->Left = horizontal.position;
    HorzOverlap = horizontal.state;
    const AxisStep vertical =
        StepAxis(Image2->Top, Image2->Height, dy, client.Top, client.Bottom, Image1->Top, Image1->Height);
    Image2->Top = vertical.position;
    VertOverlap = vertical.state;

    const CopyPlacement place =
        PlaceWrapCopies(HorzOverlap, VertOverlap, TPoint(Image2->Left, Image2->Top), Image1->Width, Image1->Height);
    Image3->Left = place.horizontal.x;
    Image3->Top = place.horizontal.y;
    Image4->Left = place.vertical.x;
    Image4->Top = place.vertical.y;
    Image5->Left = place.diagonal.x;
    Image5->Top = place.diagonal.y;
  }

  // Every layer that overlaps the background shows only the part of the foreground that
  // belongs over it, and a parked copy shows nothing wherever it stands; bounds are all taken
  // before anything is drawn.
  const TRect back = BoundsOf(Image1);
  struct LayerToDraw {
    TImage* image;
    Layer kind;
    TRect bounds;
  };
  const LayerToDraw layers[] = {{Image2, Layer::Foreground, BoundsOf(Image2)},
                                {Image3, Layer::Horizontal, BoundsOf(Image3)},
                                {Image4, Layer::Vertical, BoundsOf(Image4)},
                                {Image5, Layer::Diagonal, BoundsOf(Image5)}};
  for (const LayerToDraw& layer : layers) {
    TCanvas* const canvas = layer.image->Canvas;
    const bool parked = layer.kind != Layer::Foreground && !CopyPlaced(layer.kind, HorzOverlap, VertOverlap);
    TRect overlap;
    if (parked) {
      canvas->FillRect(WholeLayer(layer.image));
    } else if (IntersectRect(overlap, back, layer.bounds)) {
      canvas->FillRect(WholeLayer(layer.image));
      if (const auto visible = VisiblePart(layer.kind, HorzOverlap, VertOverlap, overlap, layer.bounds))
        canvas->CopyRect(*visible, ForeBitmap->Canvas, *visible);
    } else if (layer.kind == Layer::Foreground) {
      canvas->CopyRect(WholeLayer(layer.image), ForeBitmap->Canvas, Rect(0, 0, ForeBitmap->Width, ForeBitmap->Height));
    } else {
      canvas->FillRect(WholeLayer(layer.image));
    }
  }
}

namespace {

// Gives back a screen device context when the click ends, whichever way it ends.
class ScreenDCRelease {
 public:
  ScreenDCRelease(HWND window, HDC dc) : window_(window), dc_(dc) {}
  ScreenDCRelease(const ScreenDCRelease&) = delete;
  ScreenDCRelease& operator=(const ScreenDCRelease&) = delete;
  ~ScreenDCRelease() { ReleaseDC(window_, dc_); }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace

void TForm1::Button1Click(TObject* /*Sender*/) {
  // Released in reverse order of creation on every path: the capture bitmap, the screen
  // canvas, then the screen device context.
  const HWND desktop = GetDesktopWindow();
  const HDC screenDC = GetDC(desktop);
  const ScreenDCRelease release(desktop, screenDC);
  const auto screenCanvas = std::make_unique<TCanvas>();
  screenCanvas->Handle = screenDC;
  const auto capture = std::make_unique<TBitmap>();
  capture->Width = Image1->Width;
  capture->Height = Image1->Height;
  capture->Canvas->CopyMode = SRCCOPY;
  SetStretchBltMode(capture->Canvas->Handle, HALFTONE);

  const TPoint topLeft = Form1->ClientToScreen(TPoint(Image1->Left, Image1->Top));
  const TPoint bottomRight = Form1->ClientToScreen(TPoint(Image1->Left + Image1->Width, Image1->Top + Image1->Height));
  capture->Canvas->CopyRect(Rect(0, 0, capture->Width, capture->Height), screenCanvas.get(),
                            Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
  capture->SaveToFile("merge.bmp");
}
