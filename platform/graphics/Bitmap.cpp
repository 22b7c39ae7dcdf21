#include "graphics/Bitmap.h"

#include <utility>

#include "graphics/DeviceContext.h"
#include "graphics/LiveCounts.h"
#include "graphics/ScreenDevice.h"

namespace {

constexpr Pixel kNewPixel = 0xFFFFFFFFu;  // new bitmap area is white

int liveBitmaps = 0;

// The canvas of a bitmap: its handle is a context over the bitmap's own pixels, made when
// first asked for and deleted with the canvas.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(PixelSurface* pixels) : pixels_(pixels) {}
  ~TBitmapCanvas() override {
    if (dc_) DeleteSurfaceDC(dc_);
  }

 protected:
  DeviceContext* GetHandle() const override {
    if (!dc_) dc_ = CreateSurfaceDC(pixels_);
    return dc_;
  }
  // A bitmap's canvas always draws on its bitmap.
  void SetHandle(DeviceContext*) override {}

 private:
  PixelSurface* pixels_;
  mutable DeviceContext* dc_ = nullptr;
};

}  // namespace

TBitmap::TBitmap() : pixels_(std::make_shared<PixelBuffer>()) { ++liveBitmaps; }
TBitmap::~TBitmap() { --liveBitmaps; }

int LiveBitmaps() { return liveBitmaps; }

void TBitmap::SetWidth(int w) { SetSize(w, height_); }
void TBitmap::SetHeight(int h) { SetSize(width_, h); }

void TBitmap::SetSize(int width, int height) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (width == width_ && height == height_) return;
  // Every pixel is new when there were none: all white, made when first used.
  const bool allNew = unmade_ || pixels_->Empty();
  width_ = width;
  height_ = height;
  if (allNew) {
    if (pixels_.use_count() > 1) pixels_ = std::make_shared<PixelBuffer>();
    stale_ = TRect();
    unmade_ = width > 0 && height > 0;
    if (unmade_)
      known_.Filled(kNewPixel);
    else
      known_.Forget();
  } else {
    Own().Resize(width, height, kNewPixel);
    known_.Forget();
  }
  Modified();
}

const PixelBuffer& TBitmap::Made() const {
  if (unmade_) {
    // pixels_ is empty and this bitmap's alone: it grows to the size, every pixel new.
    pixels_->Resize(width_, height_, kNewPixel);
    unmade_ = false;
  } else if (!stale_.IsEmpty()) {
    FillPixels(*pixels_, std::exchange(stale_, TRect()), *known_.Value());
  }
  return *pixels_;
}

PixelBuffer& TBitmap::Own() {
  Made();
  if (pixels_.use_count() > 1) pixels_ = std::make_shared<PixelBuffer>(*pixels_);
  return *pixels_;
}

bool TBitmap::Fill(Pixel value) {
  // Already every pixel this value: nothing changes, and nothing needs repainting.
  if (known_.AllAre(value)) return false;
  if (unmade_ || pixels_.use_count() > 1) {
    // Every pixel is to be set: neither unmade nor shared pixels need making or copying first.
    pixels_ = std::make_shared<PixelBuffer>(width_, height_);
    unmade_ = false;
    stale_ = Bounds();
  } else if (known_.Value() == value) {
    // Filled with this value before: only what was drawn since differs.
    stale_ = stale_.IsEmpty() ? known_.DrawnPart() : UnionRect(stale_, known_.DrawnPart());
  } else {
    stale_ = Bounds();
  }
  known_.Filled(value);
  return true;
}

PixelBuffer& TBitmap::PixelsToOverwrite(const TRect& area) {
  if (!stale_.IsEmpty()) {
    // What the write covers needs no fill first.
    FillPixelsAround(*pixels_, std::exchange(stale_, TRect()), area, *known_.Value());
  }
  return PixelsWithin(area);
}

void TBitmap::ReplacePixels(PixelBuffer&& pixels) {
  // A copy sharing the old pixels keeps them; nothing of them is known to hold any more.
  pixels_ = std::make_shared<PixelBuffer>(std::move(pixels));
  unmade_ = false;
  stale_ = TRect();
  known_.Forget();
}

PixelBuffer& TBitmap::PixelsWithin(const TRect& area) {
  known_.Drawn(area, Bounds());
  return Own();
}

TColor TBitmap::GetTransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (unmade_) return ColorFromPixel(kNewPixel);
  const PixelBuffer& pixels = Made();
  if (pixels.Empty()) return clDefault;
  return ColorFromPixel(pixels.Row(pixels.Height() - 1)[0]);
}

void TBitmap::SetTransparentColor(TColor c) {
  transparentColor_ = c;
  transparentMode_ = c == clDefault ? tmAuto : tmFixed;
  Modified();
}

void TBitmap::SetTransparentMode(TTransparentMode m) {
  transparentMode_ = m;
  if (m == tmAuto) transparentColor_ = clDefault;
  Modified();
}

void TBitmap::SetTransparent(bool t) {
  if (t == transparent_) return;
  transparent_ = t;
  Modified();
}

TCanvas* TBitmap::GetCanvas() const {
  if (!canvas_) canvas_ = std::make_unique<TBitmapCanvas>(const_cast<TBitmap*>(this));
  return canvas_.get();
}

void TBitmap::Assign(const TBitmap* source) {
  if (source == this) return;
  if (!source) {
    SetSize(0, 0);
    return;
  }
  width_ = source->width_;
  height_ = source->height_;
  // Shared until either writes; pixels not yet made are not shared, each bitmap makes its own,
  // and what a fill left to write is written before the pixels are shared.
  unmade_ = source->unmade_;
  if (!unmade_) source->Made();
  pixels_ = unmade_ ? std::make_shared<PixelBuffer>() : source->pixels_;
  stale_ = TRect();
  known_ = source->known_;
  pixelFormat_ = source->pixelFormat_;
  transparentColor_ = source->transparentColor_;
  transparentMode_ = source->transparentMode_;
  transparent_ = source->transparent_;
  Modified();
}

void TBitmap::Modified() {
  if (OnChange) OnChange();
}

std::optional<Pixel> TBitmap::TransparentPixel() const { return PixelToPaint(GetTransparentColor()); }

int TBitmap::SaveBitsPerPixel() const {
  switch (pixelFormat_) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    case pf32bit:
      return 32;
    case pfDevice:
    case pfCustom:
      break;
  }
  return DisplayBitsPerPixel();
}
