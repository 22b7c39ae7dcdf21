#include "controls/Image.h"

#include <algorithm>
#include <optional>

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

TCanvas* TImage::GetCanvas() const {
  if (!picture_->Graphic()) {
    TBitmap* bitmap = picture_->Bitmap;
    bitmap->PixelFormat = pfDevice;
    bitmap->SetSize(std::max(Width(), 0), std::max(Height(), 0));
  }
  return picture_->Graphic()->Canvas;
}

void TImage::SetStretch(bool value) {
  if (value == stretch_) return;
  stretch_ = value;
  InvalidateAll();
}

void TImage::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  InvalidateAll();
}

void TImage::InvalidateAll() {
  shownKnown_ = false;
  Invalidate();
}

void TImage::PictureChanged() {
  stretchedValid_ = false;
  RepaintShown(BoundsRect);
}

void TImage::BoundsChanged(const TRect& old) {
  if (old.Width() != Width() || old.Height() != Height()) stretchedValid_ = false;
  RepaintShown(old);
}

void TImage::RepaintShown(const TRect& oldBounds) {
  // Hidden or on no form, nothing shows; what shows once it does is not followed from here.
  if (!Parent || !Visible) {
    shownKnown_ = false;
    return;
  }
  InvalidateArea(shownKnown_ ? shown_ : oldBounds);
  shown_ = ShownPart();
  shownKnown_ = true;
  InvalidateArea(shown_);
}

TRect TImage::ShownPart() const {
  TRect part = BoundsRect;
  const TBitmap* bitmap = picture_->Graphic();
  if (!transparent_ || !bitmap || bitmap->Empty()) return part;
  const bool oneToOne = !stretch_ || (bitmap->Width() == Width() && bitmap->Height() == Height());
  return ShowsKnownPixels(*bitmap, oneToOne, part) ? part : TRect();
}

bool TImage::CoversOpaquely(const TRect& area) const {
  const TBitmap* bitmap = picture_->Graphic();
  if (transparent_ || !bitmap || bitmap->Empty()) return false;
  // Stretched, the picture fills the bounds; otherwise it is drawn from the top-left corner
  // at its own size, cut at the bounds.
  const TRect bounds = BoundsRect;
  const TRect drawn = stretch_ ? bounds
                               : Bounds(bounds.Left, bounds.Top, std::min(bitmap->Width(), bounds.Width()),
                                        std::min(bitmap->Height(), bounds.Height()));
  TRect inside;
  return IntersectRect(inside, area, drawn) && inside == area;
}

bool TImage::ShowsKnownPixels(const TBitmap& bitmap, bool oneToOne, TRect& part) const {
  // Where a picture is known to hold its transparent colour nothing shows: only the part
  // drawn into since its last whole fill can.
  constexpr Pixel kRgb = 0x00FFFFFFu;
  const KnownFill& known = bitmap.Known();
  const std::optional<Pixel> key = bitmap.TransparentPixel();
  if (!known.Value() || !key || (*known.Value() & kRgb) != (*key & kRgb)) return true;
  const TRect drawnPart = known.DrawnPart();
  if (drawnPart.IsEmpty()) return false;
  if (!oneToOne) return true;  // scaled, the drawn part lands elsewhere: all of it is drawn
  const TRect drawn(drawnPart.Left + Left(), drawnPart.Top + Top(), drawnPart.Right + Left(), drawnPart.Bottom + Top());
  return IntersectRect(part, part, drawn);
}

void TImage::Paint(PixelBuffer& target, const TRect& clip) {
  const TBitmap* bitmap = picture_->Graphic();
  if (!bitmap || bitmap->Empty()) return;
  const int width = Width();
  const int height = Height();
  const bool scaled = stretch_ && (bitmap->Width() != width || bitmap->Height() != height);
  // Decided before the pixels are read: a picture whose pixels were never made stays so.
  TRect part = clip;
  if (transparent_ && !ShowsKnownPixels(*bitmap, !scaled, part)) return;

  // A stretched picture of another size is scaled once per change and then copied like an
  // unscaled one, so repainting part of it costs no more than the part.
  const PixelBuffer& pixels = bitmap->Pixels();
  const PixelBuffer* source = &pixels;
  if (scaled) {
    if (!stretchedValid_) {
      if (stretched_.Width() != width || stretched_.Height() != height) stretched_ = PixelBuffer(width, height);
      StretchPixels(stretched_, stretched_.Bounds(), pixels, pixels.Bounds(), StretchFilter::Nearest);
      stretchedValid_ = true;
    }
    source = &stretched_;
  }

  const int left = Left();
  const int top = Top();
  const TRect sourceRect(part.Left - left, part.Top - top, part.Right - left, part.Bottom - top);
  const TPoint origin(part.Left, part.Top);
  // A transparent picture whose transparent colour is clNone leaves out no pixel.
  const std::optional<Pixel> key = transparent_ ? bitmap->TransparentPixel() : std::nullopt;
  if (key)
    CopyPixelsTransparent(target, origin, *source, sourceRect, *key);
  else
    CopyPixels(target, origin, *source, sourceRect);
}
