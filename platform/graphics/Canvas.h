#pragma once
// TCanvas: a drawing surface over a device context, with a brush for fills and a copy mode
// for block transfers.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Object.h"
#include "base/Property.h"
#include "graphics/DeviceContext.h"
#include "graphics/Types.h"

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TObject {
  // Accessors come first: a property names them in its type.
  TColor GetColor() const { return color_; }
  void SetColor(TColor c) {
    color_ = c;
    style_ = bsSolid;
  }
  TBrushStyle GetStyle() const { return style_; }
  void SetStyle(TBrushStyle s) { style_ = s; }

  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;

 public:
  TBrush() = default;
  Property<TBrush, TColor, &TBrush::GetColor, &TBrush::SetColor> Color{this};
  Property<TBrush, TBrushStyle, &TBrush::GetStyle, &TBrush::SetStyle> Style{this};
};

// How a block transfer combines source and destination: the raster operation codes of GDI,
// of which copying the source (cmSrcCopy) is the one drawn.
using TCopyMode = std::uint32_t;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;

class TCanvas : public TObject {
  TBrush* GetBrush() const { return brush_.get(); }
  TCopyMode GetCopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode m) { copyMode_ = m; }
  DeviceContext* GetHandleProp() const { return GetHandle(); }
  void SetHandleProp(DeviceContext* dc) { SetHandle(dc); }

  std::unique_ptr<TBrush> brush_;
  DeviceContext* handle_ = nullptr;
  TCopyMode copyMode_ = cmSrcCopy;

 public:
  TCanvas();
  ~TCanvas() override;

  ReadOnlyProperty<TCanvas, TBrush*, &TCanvas::GetBrush> Brush{this};
  // The device context drawn on. Deleting the canvas detaches it without releasing it.
  Property<TCanvas, DeviceContext*, &TCanvas::GetHandleProp, &TCanvas::SetHandleProp> Handle{this};
  Property<TCanvas, TCopyMode, &TCanvas::GetCopyMode, &TCanvas::SetCopyMode> CopyMode{this};

  // Fills rect with the brush (nothing with a clear brush or the colour clNone).
  void FillRect(const TRect& rect);
  // Copies (CopyDCRect) source's sourceRect onto dest when CopyMode is cmSrcCopy.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);

  // Raised after every drawing operation.
  std::function<void()> OnChange;

 protected:
  virtual DeviceContext* GetHandle() const;
  virtual void SetHandle(DeviceContext* dc);
  void Changed();
};
