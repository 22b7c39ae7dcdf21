// The form's painting: invalid areas gathered between events, composed off-screen and
// presented in one step.

#include "controls/Forms.h"

void TForm::Invalidate(const TRect& r) { invalid_ = UnionRect(invalid_, r); }

void TForm::UpdateScreen() {
  if (!window_) return;
  if (buffer_.width() != clientWidth_ || buffer_.height() != clientHeight_) {
    buffer_ = PixelBuffer(clientWidth_, clientHeight_);
    invalid_ = GetClientRect();
  }
  TRect area;
  const bool any = IntersectRect(area, invalid_, buffer_.bounds());
  invalid_ = TRect();
  if (!any) return;
  Compose(area);
  WindowSystem().Present(*window_, buffer_, area);
}

void TForm::Compose(const TRect& area) {
  FillPixels(buffer_, area, PixelFromColor(ColorToRGB(color_)));
  for (const Child& child : controls_) {
    if (!child.graphic || !child.control->Visible()) continue;
    TRect clip;
    if (IntersectRect(clip, area, child.control->BoundsRect)) child.graphic->Paint(buffer_, clip);
  }
}
