#pragma once
// TImage: a picture control. It shows its picture's bitmap, drawn one to one from its
// top-left corner or scaled to its bounds (Stretch), leaving out the bitmap's transparent
// colour when Transparent is set.

#include <memory>

#include "controls/Control.h"
#include "controls/Picture.h"
#include "graphics/Canvas.h"
#include "graphics/PixelBuffer.h"

class TImage : public TGraphicControl {
  TPicture* GetPicture() const { return picture_.get(); }
  TCanvas* GetCanvas() const;
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool value);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool value);

  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool transparent_ = false;
  // The picture scaled to the bounds, made when first needed after a change.
  PixelBuffer stretched_;
  bool stretchedValid_ = false;
  // Where the form may show the picture now (client pixels), when known: a change repaints
  // that and where the picture shows after it, not the whole bounds each time.
  TRect shown_;
  bool shownKnown_ = false;

 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  ReadOnlyProperty<TImage, TPicture*, &TImage::GetPicture> Picture{this};
  // The picture bitmap's canvas. With no bitmap yet, asking for it makes the picture a white
  // bitmap of the control's current size in the display's format.
  ReadOnlyProperty<TImage, TCanvas*, &TImage::GetCanvas> Canvas{this};
  Property<TImage, bool, &TImage::GetStretch, &TImage::SetStretch> Stretch{this};
  Property<TImage, bool, &TImage::GetTransparent, &TImage::SetTransparent> Transparent{this};

  void Paint(PixelBuffer& target, const TRect& clip) override;
  bool CoversOpaquely(const TRect& area) const override;

 protected:
  void BoundsChanged(const TRect& old) override;
  void LeavingParent() override { shownKnown_ = false; }

 private:
  void PictureChanged();
  // Repaints where the picture showed (within oldBounds, the bounds before the change, when
  // that is not known) and where it shows now.
  void RepaintShown(const TRect& oldBounds);
  // Where the picture can show anything (client pixels): for a transparently drawn bitmap
  // known to hold its transparent colour outside the part drawn into, that part; otherwise
  // the bounds.
  TRect ShownPart() const;
  // Repaints the whole bounds; where the picture shows is no longer known.
  void InvalidateAll();
  // Narrows part (client pixels) to where a transparently drawn bitmap can show anything;
  // false when it shows nothing there. oneToOne: the bitmap is drawn at its own size.
  bool ShowsKnownPixels(const TBitmap& bitmap, bool oneToOne, TRect& part) const;
};
