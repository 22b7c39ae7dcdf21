// The form's layout carried from the screen density it was designed for to the screen's.

#include "controls/Form.h"

void TForm::ScaleToScreen() {
  const int screen = WindowSystem().PixelsPerInch();
  const int designed = pixelsPerInch_;
  if (screen <= 0 || designed <= 0 || screen == designed) return;
  const auto scaled = [screen, designed](int value) { return MulDiv(value, screen, designed); };
  SetClientWidth(scaled(clientWidth_));
  SetClientHeight(scaled(clientHeight_));
  for (const Child& child : controls_) {
    const TRect r = child.control->BoundsRect;
    child.control->SetBounds(scaled(r.Left), scaled(r.Top), scaled(r.Width()), scaled(r.Height()));
  }
  font_->Height = scaled(font_->Height);
  textHeight_ = scaled(textHeight_);
  pixelsPerInch_ = screen;
}
