/*
 * Passes fills and copies to the device-context functions, then reports them through Changed.
 */
#include "graphics/Canvas.h"

#include "graphics/DeviceContext.h"
#include "graphics/LiveCounts.h"

namespace {
int liveCanvases = 0;
}  // namespace

TCanvas::TCanvas() : brush_(std::make_unique<TBrush>()) { ++liveCanvases; }

TCanvas::~TCanvas() { --liveCanvases; }

int LiveCanvases() { return liveCanvases; }

DeviceContext* TCanvas::GetHandle() const { return handle_; }
void TCanvas::SetHandle(DeviceContext* dc) { handle_ = dc; }

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

void TCanvas::FillRect(const TRect& rect) {
  // Returning here skips Changed too, so OnChange stays silent.
  if (brush_->Style == bsClear || brush_->Color == clNone) return;
  // Handle reads through the virtual GetHandle, so a derived canvas can supply its own context.
  FillDCRect(Handle, rect, brush_->Color);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  if (CopyMode == cmSrcCopy) CopyDCRect(Handle, dest, source->Handle, sourceRect);
  Changed();
}
