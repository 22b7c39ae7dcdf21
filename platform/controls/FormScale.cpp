// The form's layout carried from the screen density it was designed for to the screen's, at
// start-up and whenever its window comes to show at another density.

#include "controls/Form.h"

void TForm::ScaleToScreen() {
  if (!designed_) {
    DesignedLayout designed{pixelsPerInch_, clientWidth_, clientHeight_, font_->Height, textHeight_, {}};
    for (const Child& child : controls_) designed.bounds.emplace_back(child.control, child.control->BoundsRect);
    designed_ = std::move(designed);
  }
  LayOut(WindowSystem().PixelsPerInch());
}

void TForm::LayOut(int screen) {
  const DesignedLayout& designed = *designed_;
  if (screen <= 0 || designed.pixelsPerInch <= 0 || screen == pixelsPerInch_) return;
  const auto scaled = [screen, &designed](int value) { return MulDivRounded(value, screen, designed.pixelsPerInch); };
  SetClientWidth(scaled(designed.clientWidth));
  SetClientHeight(scaled(designed.clientHeight));
  for (const auto& [control, r] : designed.bounds) {
    control->SetBounds(scaled(r.Left), scaled(r.Top), scaled(r.Width()), scaled(r.Height()));
  }
  font_->Height = scaled(designed.fontHeight);
  textHeight_ = scaled(designed.textHeight);
  pixelsPerInch_ = screen;
}

void TForm::DensityChanged(int pixelsPerInch) {
  if (!designed_ || pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_) return;
  const int old = pixelsPerInch_;
  Guarded(this, [&] {
    // The native windows are made again with the new font; none exists while the layout changes.
    for (const Child& child : controls_) {
      if (child.windowed) child.windowed->DestroyHandle();
    }
    LayOut(pixelsPerInch);
    if (window_) {
      WindowSystem().SetClientSize(*window_, clientWidth_, clientHeight_);
      CreateNativeHandles();
    }
    if (OnAfterMonitorDpiChanged) OnAfterMonitorDpiChanged(this, old, pixelsPerInch);
    Invalidate();
    Update();
  });
}
