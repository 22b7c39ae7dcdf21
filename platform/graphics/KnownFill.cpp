#include "graphics/KnownFill.h"

void KnownFill::Drawn(const TRect& area, const TRect& bounds) {
  // With nothing known there is nothing to narrow; the next fill starts afresh.
  TRect inside;
  if (value_ && IntersectRect(inside, area, bounds)) drawn_ = UnionRect(drawn_, inside);
}
