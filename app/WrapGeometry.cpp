#include "WrapGeometry.h"

OverlapState ClassifySpan(int p, int s, int q, int t) {
  if (p < q && q < p + s) return -1;
  if (p < q + t && q + t < p + s) return 1;
  if (p < q) return 2;
  if (p + s > q + t) return 2;
  return 0;
}

AxisStep StepAxis(int start, int length, int delta, int clientStart, int clientEnd, int backStart, int backLength) {
  const int proposed = start + delta;
  if (proposed < clientStart) return {clientStart, 2};
  if (proposed + length > clientEnd) return {clientEnd - length, 2};
  return {proposed, ClassifySpan(proposed, length, backStart, backLength)};
}

bool CopyPlaced(Layer copy, OverlapState h, OverlapState v) {
  const bool hStraddles = h == -1 || h == 1;
  const bool vStraddles = v == -1 || v == 1;
  switch (copy) {
    case Layer::Horizontal:
      return hStraddles && v != 2;
    case Layer::Vertical:
      return vStraddles && h != 2;
    case Layer::Diagonal:
      return hStraddles && vStraddles;
    case Layer::Foreground:
      break;
  }
  return false;
}

CopyPlacement PlaceWrapCopies(OverlapState h, OverlapState v, TPoint foreground, int backWidth, int backHeight) {
  const int dx = h == -1 ? backWidth : -backWidth;
  const int dy = v == -1 ? backHeight : -backHeight;
  const TPoint parked(0, 0);
  CopyPlacement placement{parked, parked, parked};
  if (CopyPlaced(Layer::Horizontal, h, v)) placement.horizontal = TPoint(foreground.x + dx, foreground.y);
  if (CopyPlaced(Layer::Vertical, h, v)) placement.vertical = TPoint(foreground.x, foreground.y + dy);
  if (CopyPlaced(Layer::Diagonal, h, v)) placement.diagonal = TPoint(foreground.x + dx, foreground.y + dy);
  return placement;
}

namespace {

struct Extent {
  int from;
  int to;
};

// One axis of the visible part. size is the layer's extent, visible the overlap's, and
// mirrored tells that the layer stands one background period across from the foreground
// layer on this axis, so it straddles the opposite edge and shows the other end.
std::optional<Extent> AxisExtent(OverlapState state, int size, int visible, bool mirrored) {
  switch (state) {
    case -1:
      return mirrored ? Extent{0, visible} : Extent{size - visible, size};
    case 1:
      return mirrored ? Extent{size - visible, size} : Extent{0, visible};
    case 0:
      return Extent{0, size};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<TRect> VisiblePart(Layer layer, OverlapState h, OverlapState v, const TRect& overlap,
                                 const TRect& bounds) {
  const int width = bounds.Width(), height = bounds.Height();
  const int w = overlap.Width(), g = overlap.Height();
  const bool mirrorH = layer == Layer::Horizontal || layer == Layer::Diagonal;
  const bool mirrorV = layer == Layer::Vertical || layer == Layer::Diagonal;

  std::optional<Extent> x = AxisExtent(h, width, w, mirrorH);
  // The vertical copy measures its leading-edge case from the background's left edge.
  if (layer == Layer::Vertical && h == -1) x = Extent{overlap.Left - bounds.Left, width};
  std::optional<Extent> y = AxisExtent(v, height, g, mirrorV);

  if (layer == Layer::Foreground) {
    // An axis left unclassified by a stop at the client edge shows what lies over the
    // background on that axis.
    if (!x) x = Extent{overlap.Left - bounds.Left, overlap.Right - bounds.Left};
    if (!y) y = Extent{overlap.Top - bounds.Top, overlap.Bottom - bounds.Top};
  }
  if (!x || !y) return std::nullopt;
  return TRect(x->from, y->from, x->to, y->to);
}
