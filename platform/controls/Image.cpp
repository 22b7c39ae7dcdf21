#include "controls/Image.h"

#include <algorithm>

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
  Invalidate();
}

void TImage::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TImage::PictureChanged() {
  stretchedValid_ = false;
  Invalidate();
}

void TImage::BoundsChanged(const TRect& old) {
  if (old.Width() != Width() || old.Height() != Height()) stretchedValid_ = false;
  TGraphicControl::BoundsChanged(old);
}

void TImage::Paint(PixelBuffer& target, const TRect& clip) {
  const TBitmap* bitmap = picture_->Graphic();
  if (!bitmap || bitmap->Empty()) return;
  const PixelBuffer& pixels = bitmap->Pixels();
  const int width = Width();
  const int height = Height();

  // A stretched picture of another size is scaled once per change and then copied like an
  // unscaled one, so repainting part of it costs no more than the part.
  const PixelBuffer* source = &pixels;
  if (stretch_ && (pixels.width() != width || pixels.height() != height)) {
    if (!stretchedValid_) {
      if (stretched_.width() != width || stretched_.height() != height)
        stretched_ = PixelBuffer(width, height);
      StretchPixels(stretched_, stretched_.bounds(), pixels, pixels.bounds(), StretchFilter::Nearest);
      stretchedValid_ = true;
    }
    source = &stretched_;
  }

  const int left = Left();
  const int top = Top();
  const TRect sourceRect(clip.Left - left, clip.Top - top, clip.Right - left, clip.Bottom - top);
  const TPoint origin(clip.Left, clip.Top);
  if (transparent_)
    CopyPixelsTransparent(target, origin, *source, sourceRect, bitmap->TransparentPixel());
  else
    CopyPixels(target, origin, *source, sourceRect);
}
