#pragma once
// TBitmap: a picture held in memory as 32-bit pixels, with a canvas to draw on, BMP file
// loading and saving, and the transparency settings that picture controls honour.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Object.h"
#include "base/Property.h"
#include "graphics/Canvas.h"
#include "graphics/KnownFill.h"
#include "graphics/PixelBuffer.h"
#include "graphics/PixelSurface.h"
#include "graphics/Types.h"

// How the bitmap is saved; the pixels inside are always 32-bit. pfDevice is the display's.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
// tmAuto takes the bottom-left pixel's colour as transparent; tmFixed uses TransparentColor.
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TObject, public PixelSurface {
  int GetWidth() const { return width_; }
  void SetWidth(int w);
  int GetHeight() const { return height_; }
  void SetHeight(int h);
  TPixelFormat GetPixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat f) { pixelFormat_ = f; }
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor c);
  TTransparentMode GetTransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode m);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool t);
  TCanvas* GetCanvas() const;
  bool GetEmpty() const { return !unmade_ && pixels_->Empty(); }

  // The size as set; the pixels exist only while both extents are positive.
  int width_ = 0;
  int height_ = 0;
  // Shared with the bitmaps assigned from this one (or this one from) until one of them
  // writes: a copy costs neither time nor memory until then. Never null.
  std::shared_ptr<PixelBuffer> pixels_;
  // A bitmap sized from nothing is all white: its pixels are made when first read or written,
  // so one that is only ever filled white and drawn transparently (a layer waiting to be drawn
  // into) costs no pixel memory. While set, pixels_ is empty and this bitmap's alone.
  mutable bool unmade_ = false;
  // The pixels inside it are still to be set to the last fill's value, known_.Value(): a fill
  // of the whole bitmap writes when the pixels are next used, and then not where a write
  // covers them first (a layer cleared and drawn into again costs the drawing, not the
  // clearing as well). While not empty, pixels_ is made and this bitmap's alone.
  mutable TRect stale_;
  TPixelFormat pixelFormat_ = pfDevice;
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
  bool transparent_ = false;
  // What is known of pixels_; it goes with them when they are shared. Nothing is known once
  // the pixels are handed out without a rectangle.
  KnownFill known_;
  mutable std::unique_ptr<TCanvas> canvas_;

 public:
  TBitmap();
  ~TBitmap() override;

  // Setting a size keeps the pixels of the common top-left part; new pixels are white.
  Property<TBitmap, int, &TBitmap::GetWidth, &TBitmap::SetWidth> Width{this};
  Property<TBitmap, int, &TBitmap::GetHeight, &TBitmap::SetHeight> Height{this};
  Property<TBitmap, TPixelFormat, &TBitmap::GetPixelFormat, &TBitmap::SetPixelFormat> PixelFormat{this};
  // Setting a colour other than clDefault also switches TransparentMode to tmFixed.
  Property<TBitmap, TColor, &TBitmap::GetTransparentColor, &TBitmap::SetTransparentColor> TransparentColor{this};
  Property<TBitmap, TTransparentMode, &TBitmap::GetTransparentMode, &TBitmap::SetTransparentMode> TransparentMode{this};
  Property<TBitmap, bool, &TBitmap::GetTransparent, &TBitmap::SetTransparent> Transparent{this};
  ReadOnlyProperty<TBitmap, TCanvas*, &TBitmap::GetCanvas> Canvas{this};
  ReadOnlyProperty<TBitmap, bool, &TBitmap::GetEmpty> Empty{this};

  void SetSize(int width, int height);
  // Copies source's pixels (shared until either bitmap writes to them), pixel format and
  // transparency settings; nullptr empties.
  void Assign(const TBitmap* source);
  // Replaces the picture with the BMP file's; on failure raises and keeps the old picture.
  void LoadFromFile(const std::string& fileName);
  // Writes the picture as a BMP file in its pixel format (pfDevice: the display's). The
  // previous file stays whole unless the new one was written completely.
  void SaveToFile(const std::string& fileName) const;

  // Raised after any change of size or pixels.
  std::function<void()> OnChange;

  // The pixels its canvas draws on, and platform access to them.
  const PixelBuffer& Pixels() const override { return Made(); }
  TRect Bounds() const override { return Rect(0, 0, width_, height_); }
  PixelBuffer& PixelsWithin(const TRect& area) override;
  PixelBuffer& PixelsToOverwrite(const TRect& area) override;
  bool Fill(Pixel value) override;
  void ReplacePixels(PixelBuffer&& pixels) override;
  // Raises OnChange.
  void Modified() override;

  // Write access to all of a bitmap's pixels while it lives; when it ends the bitmap forgets
  // what it knew of them and raises OnChange, as after any other write.
  //   FillPixels(*bitmap.WritePixels(), area, colour);
  class PixelWriter {
   public:
    PixelWriter(const PixelWriter&) = delete;
    PixelWriter& operator=(const PixelWriter&) = delete;
    ~PixelWriter() { bitmap_.Modified(); }
    PixelBuffer& operator*() const { return pixels_; }
    PixelBuffer* operator->() const { return &pixels_; }

   private:
    friend class TBitmap;
    explicit PixelWriter(TBitmap& bitmap) : bitmap_(bitmap), pixels_(bitmap.Own()) { bitmap.known_.Forget(); }
    TBitmap& bitmap_;
    PixelBuffer& pixels_;
  };
  PixelWriter WritePixels() { return PixelWriter(*this); }
  // What is known of the pixels without reading them.
  const KnownFill& Known() const { return known_; }
  // The pixel value left out when drawn transparently; none when TransparentColor is clNone,
  // which leaves out no colour: the picture is drawn whole.
  std::optional<Pixel> TransparentPixel() const;
  // The bits per pixel SaveToFile writes.
  int SaveBitsPerPixel() const;

 private:
  // The pixels, made first if they are not yet.
  const PixelBuffer& Made() const;
  // The pixels, made and made this bitmap's alone first.
  PixelBuffer& Own();
};
