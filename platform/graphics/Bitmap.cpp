#include "graphics/Bitmap.h"

#include "graphics/DeviceContext.h"
#include "graphics/LiveCounts.h"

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
  HDC GetHandle() const override {
    if (!dc_) dc_ = CreateSurfaceDC(pixels_);
    return dc_;
  }
  // A bitmap's canvas always draws on its bitmap.
  void SetHandle(HDC) override {}

 private:
  PixelSurface* pixels_;
  mutable HDC dc_ = nullptr;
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
  width_ = width;
  height_ = height;
  Own().Resize(width, height, kNewPixel);
  known_.Forget();
  Modified();
}

PixelBuffer& TBitmap::Own() {
  if (pixels_.use_count() > 1) pixels_ = std::make_shared<PixelBuffer>(*pixels_);
  return *pixels_;
}

PixelBuffer* TBitmap::PixelsToFill(Pixel value, TRect& area) {
  // Already every pixel this value: nothing changes, and nothing needs repainting.
  if (known_.AllAre(value)) return nullptr;
  area = pixels_->Bounds();
  if (pixels_.use_count() > 1) {
    // Every pixel is overwritten: shared pixels need no copying first.
    pixels_ = std::make_shared<PixelBuffer>(pixels_->Width(), pixels_->Height());
  } else if (known_.Value() == value) {
    // Filled with this value before: only what was drawn since differs (a layer cleared and
    // drawn into part by part costs the part, not the whole picture).
    area = known_.DrawnPart();
  }
  known_.Filled(value);
  return pixels_.get();
}

PixelBuffer& TBitmap::PixelsWithin(const TRect& area) {
  known_.Drawn(area, pixels_->Bounds());
  return Own();
}

TColor TBitmap::GetTransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (pixels_->Empty()) return clDefault;
  return ColorFromPixel(pixels_->Row(pixels_->Height() - 1)[0]);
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
  pixels_ = source->pixels_;  // shared until either writes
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
