#pragma once
// TPicture: the picture a TImage shows. It holds at most one bitmap and tells its owner when
// the bitmap changes.

#include <memory>

#include "base/Object.h"
#include "base/Property.h"
#include "controls/Mouse.h"
#include "graphics/Bitmap.h"

class TPicture : public TObject {
  TBitmap* GetBitmap() const;
  void SetBitmap(TBitmap* source) { Assign(source); }
  TBitmap* GetGraphic() const { return bitmap_.get(); }
  void SetGraphic(TBitmap* source) { Assign(source); }
  int GetWidth() const { return bitmap_ ? bitmap_->Width() : 0; }
  int GetHeight() const { return bitmap_ ? bitmap_->Height() : 0; }

  // Created on demand by GetBitmap, which reads as a query.
  mutable std::unique_ptr<TBitmap> bitmap_;

 public:
  TPicture();
  ~TPicture() override;

  // Getting it creates an empty bitmap when there is none; setting copies the given one.
  Property<TPicture, TBitmap*, &TPicture::GetBitmap, &TPicture::SetBitmap> Bitmap{this};
  // The bitmap, or null when there is none; setting copies the given one (null clears).
  Property<TPicture, TBitmap*, &TPicture::GetGraphic, &TPicture::SetGraphic> Graphic{this};
  ReadOnlyProperty<TPicture, int, &TPicture::GetWidth> Width{this};
  ReadOnlyProperty<TPicture, int, &TPicture::GetHeight> Height{this};

  // Makes the picture a copy of source (pixels, format, transparency); null clears it.
  void Assign(const TBitmap* source);

  // Raised after the picture or its bitmap's pixels changed.
  TNotifyEvent OnChange;

 private:
  TBitmap& EnsureBitmap() const;
  void Changed();
};
