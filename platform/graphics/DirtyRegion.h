#pragma once
// The part of a window that needs repainting, kept as a few rectangles that do not overlap,
// so that changes far apart (a layer that moved, another parked in a corner) are repainted
// without the space between them.

#include <array>

#include "graphics/Types.h"

class DirtyRegion {
 public:
  static constexpr int kCapacity = 8;

  DirtyRegion() = default;
  // A single rectangle is a region (empty when the rectangle is).
  DirtyRegion(const TRect& r) { Add(r); }  // NOLINT: implicit on purpose

  // Adds r. A rectangle that overlaps one already held is merged with it into their bounding
  // rectangle; when the region is full, r joins the rectangle it adds least area to.
  void Add(const TRect& r);
  // Keeps only the parts inside clip.
  void Clip(const TRect& clip);
  void Clear() { count_ = 0; }

  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  // The smallest rectangle holding the whole region; empty for an empty region.
  TRect Bounds() const;
  const TRect* begin() const { return rects_.data(); }
  const TRect* end() const { return rects_.data() + count_; }

 private:
  void RemoveAt(int index) { rects_[static_cast<std::size_t>(index)] = rects_[static_cast<std::size_t>(--count_)]; }

  std::array<TRect, kCapacity> rects_{};
  int count_ = 0;
};
