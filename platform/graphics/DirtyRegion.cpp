#include "graphics/DirtyRegion.h"

#include <cstdint>
#include <limits>

namespace {

std::int64_t Area(const TRect& r) { return static_cast<std::int64_t>(r.Width()) * r.Height(); }

}  // namespace

void DirtyRegion::Add(const TRect& r) {
  if (r.IsEmpty()) return;
  TRect merged = r;
  for (;;) {
    // Whatever overlaps joins the new rectangle; its bounding rectangle may then reach
    // others, so the search starts again until nothing overlaps.
    bool grew = false;
    for (int i = 0; i < count_; ++i) {
      TRect common;
      if (IntersectRect(common, merged, rects_[static_cast<std::size_t>(i)])) {
        merged = UnionRect(merged, rects_[static_cast<std::size_t>(i)]);
        RemoveAt(i);
        grew = true;
        break;
      }
    }
    if (grew) continue;
    if (count_ < kCapacity) break;
    // Full: join the rectangle whose bounding rectangle with this one wastes least.
    int best = 0;
    std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < count_; ++i) {
      const TRect& held = rects_[static_cast<std::size_t>(i)];
      const std::int64_t waste = Area(UnionRect(merged, held)) - Area(merged) - Area(held);
      if (waste < bestWaste) {
        bestWaste = waste;
        best = i;
      }
    }
    merged = UnionRect(merged, rects_[static_cast<std::size_t>(best)]);
    RemoveAt(best);
  }
  rects_[static_cast<std::size_t>(count_++)] = merged;
}

void DirtyRegion::Clip(const TRect& clip) {
  for (int i = 0; i < count_;) {
    TRect inside;
    if (IntersectRect(inside, rects_[static_cast<std::size_t>(i)], clip)) {
      rects_[static_cast<std::size_t>(i++)] = inside;
    } else {
      RemoveAt(i);
    }
  }
}

TRect DirtyRegion::Bounds() const {
  TRect bounds;
  for (const TRect& r : *this) bounds = UnionRect(bounds, r);
  return bounds;
}
