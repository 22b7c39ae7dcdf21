// The form's painting: invalid areas gathered between events, composed off-screen and
// presented in one step.

#include <iterator>

#include "controls/Form.h"

bool TForm::Child::Painted() const { return graphic && control->Visible(); }

void TForm::Invalidate(const TRect& r) {
  // Only the client area is ever composed; a control reaching far past it adds no more.
  TRect inside;
  if (IntersectRect(inside, r, GetClientRect())) invalid_.Add(inside);
}

void TForm::Update() {
  if (!window_) return;
  if (buffer_.Width() != clientWidth_ || buffer_.Height() != clientHeight_) {
    buffer_ = PixelBuffer(clientWidth_, clientHeight_);
    invalid_ = DirtyRegion(GetClientRect());
  }
  DirtyRegion area = invalid_;
  invalid_.Clear();
  area.Clip(buffer_.Bounds());
  if (area.Empty()) return;
  for (const TRect& part : area) Compose(part);
  WindowSystem().Present(*window_, buffer_, area);
}

void TForm::FillBackground(const TRect& area) {
  // Under a form of no colour (clNone) the client image is still set, black, so that no
  // earlier frame shows through.
  const Pixel colour = PixelToPaint(color_).value_or(PixelFromColor(clBlack));
  // Where the lowest control in the area paints opaquely, the colour would be painted over:
  // only the bands of the area around that part are filled.
  TRect hole;
  for (const Child& child : controls_) {
    if (!child.Painted() || !IntersectRect(hole, area, child.control->BoundsRect)) continue;
    if (!child.graphic->CoversOpaquely(hole)) break;
    FillPixels(buffer_, TRect(area.Left, area.Top, area.Right, hole.Top), colour);
    FillPixels(buffer_, TRect(area.Left, hole.Bottom, area.Right, area.Bottom), colour);
    FillPixels(buffer_, TRect(area.Left, hole.Top, hole.Left, hole.Bottom), colour);
    FillPixels(buffer_, TRect(hole.Right, hole.Top, area.Right, hole.Bottom), colour);
    return;
  }
  FillPixels(buffer_, area, colour);
}

void TForm::Compose(const TRect& area) {
  // Painting starts with the topmost control that covers the whole area opaquely: what lies
  // beneath it would only be painted over.
  auto first = controls_.begin();
  bool covered = false;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (it->Painted() && it->graphic->CoversOpaquely(area)) {
      first = std::prev(it.base());
      covered = true;
      break;
    }
  }
  if (!covered) FillBackground(area);
  for (auto it = first; it != controls_.end(); ++it) {
    if (!it->Painted()) continue;
    TRect clip;
    if (IntersectRect(clip, area, it->control->BoundsRect)) it->graphic->Paint(buffer_, clip);
  }
}
