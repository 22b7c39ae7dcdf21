#include "graphics/Canvas.h"

#include "graphics/DeviceContext.h"
#include "graphics/LiveCounts.h"

namespace {
int liveCanvases = 0;
}  // namespace

TCanvas::TCanvas() : brush_(std::make_unique<TBrush>()) { ++liveCanvases; }

TCanvas::~TCanvas() { --liveCanvases; }

int LiveCanvases() { return liveCanvases; }

HDC TCanvas::GetHandle() const { return handle_; }
void TCanvas::SetHandle(HDC dc) { handle_ = dc; }

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

void TCanvas::FillRect(const TRect& rect) {
  if (brush_->Style == bsClear || brush_->Color == clNone) return;
  ::FillRect(Handle, rect, brush_->Color);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  StretchBlt(Handle, dest.Left, dest.Top, dest.Width(), dest.Height(), source->Handle, sourceRect.Left, sourceRect.Top,
             sourceRect.Width(), sourceRect.Height(), CopyMode);
  Changed();
}
