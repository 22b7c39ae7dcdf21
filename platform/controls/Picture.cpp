#include "controls/Picture.h"

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TBitmap* TPicture::GetBitmap() const { return &EnsureBitmap(); }

TBitmap& TPicture::EnsureBitmap() const {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    // The picture itself does not change here; only later drawing into the bitmap does.
    TPicture* self = const_cast<TPicture*>(this);
    bitmap_->OnChange = [self] { self->Changed(); };
  }
  return *bitmap_;
}

void TPicture::Assign(const TBitmap* source) {
  if (source == bitmap_.get() && source) return;
  if (!source) {
    if (!bitmap_) return;
    bitmap_.reset();
  } else {
    EnsureBitmap().Assign(source);
  }
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}
