// The form's painting: invalid areas gathered between events and presented in one step, the
// window having the form compose them into its pixels.

#include <exception>
#include <iterator>
#include <utility>

#include "controls/Form.h"

bool TForm::Child::Painted() const { return graphic && control->Visible(); }

void TForm::Invalidate(const TRect& r) {
  // Only the client area is ever composed; a control reaching far past it adds no more.
  TRect inside;
  if (IntersectRect(inside, r, GetClientRect())) invalid_.Add(inside);
}

void TForm::Update() {
  if (!window_) return;
  DirtyRegion area = invalid_;
  invalid_.Clear();
  area.Clip(GetClientRect());
  if (!area.Empty()) WindowSystem().Present(*window_, *this, area);
  if (paintFailure_) std::rethrow_exception(std::exchange(paintFailure_, nullptr));
}

void TForm::PaintClient(PixelBuffer& target, const TRect& area) {
  TRect inside;
  if (!IntersectRect(inside, area, GetClientRect()) || !IntersectRect(inside, inside, target.Bounds())) return;
  // A window system's paint may come from deep in its event handling, which an exception
  // must not cross: the failure is raised by the next Update, where the form's handlers
  // report it.
  try {
    Compose(target, inside);
  } catch (...) {
    if (!paintFailure_) paintFailure_ = std::current_exception();
  }
}

void TForm::FillBackground(PixelBuffer& target, const TRect& area) {
  // Under a form of no colour (clNone) the client area is still painted, black, so that no
  // earlier frame shows through.
  const Pixel colour = PixelToPaint(color_).value_or(PixelFromColor(clBlack));
  // Where the lowest control in the area paints opaquely, the colour would be painted over:
  // only the bands of the area around that part are filled.
  TRect hole;
  for (const Child& child : controls_) {
    if (!child.Painted() || !IntersectRect(hole, area, child.control->BoundsRect)) continue;
    if (!child.graphic->CoversOpaquely(hole)) break;
    FillPixelsAround(target, area, hole, colour);
    return;
  }
  FillPixels(target, area, colour);
}

void TForm::Compose(PixelBuffer& target, const TRect& area) {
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
  if (!covered) FillBackground(target, area);
  for (auto it = first; it != controls_.end(); ++it) {
    if (!it->Painted()) continue;
    TRect clip;
    if (IntersectRect(clip, area, it->control->BoundsRect)) it->graphic->Paint(target, clip);
  }
}
