#pragma once
// The arithmetic of wrap-around placement: how a layer's span lies against the background's
// on one axis, where the three wrap copies go, and which part of each layer is visible.

#include <cstdint>
#include <optional>

#include "graphics/Types.h"

// How the foreground layer lies against the background on one axis:
//  -1 straddles the leading edge (left or top), 1 straddles the trailing edge and not the
//  leading one, 0 lies within (edges may coincide), 2 apart (touching counts as apart) or
//  stopped at the client area's edge on this axis by the last drag step.
using OverlapState = std::int32_t;

// Classifies span (p, s) against the background's span (q, t). All comparisons are strict.
OverlapState ClassifySpan(int p, int s, int q, int t);

// One axis of a drag step. The layer spanning (start, length) is moved by delta unless that
// would pass the client area's span [clientStart, clientEnd): then it is put flush with the
// edge it would pass and the axis is left unclassified (2). Otherwise it moves and its new span
// is classified against the background's (backStart, backLength). Both tests are strict.
struct AxisStep {
  int position;
  OverlapState state;
};
AxisStep StepAxis(int start, int length, int delta, int clientStart, int clientEnd, int backStart, int backLength);

// The four foreground layers, which differ in how their visible part is measured.
enum class Layer { Foreground, Horizontal, Vertical, Diagonal };

// Whether a wrap copy (Horizontal, Vertical or Diagonal) has a place for the overlap states h
// and v. One that has none is parked: it stands at (0, 0) and shows nothing.
bool CopyPlaced(Layer copy, OverlapState h, OverlapState v);

// Top-left corners of the horizontal, vertical and diagonal wrap copies for the overlap
// states h and v, the foreground layer's position and the background's size. A parked copy
// stands at (0, 0).
struct CopyPlacement {
  TPoint horizontal;
  TPoint vertical;
  TPoint diagonal;
};
CopyPlacement PlaceWrapCopies(OverlapState h, OverlapState v, TPoint foreground, int backWidth, int backHeight);

// The part of a layer (in its own coordinates, which are also the foreground picture's) that
// lies over the background, given its overlap I with the background (client coordinates,
// non-empty), its bounds and the overlap states. A state of 2 leaves an axis without an
// extent: the foreground layer then shows its overlap itself on that axis, and the result is
// empty for a copy (which is parked for such states anyway).
std::optional<TRect> VisiblePart(Layer layer, OverlapState h, OverlapState v, const TRect& overlap,
                                 const TRect& bounds);
