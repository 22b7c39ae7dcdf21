#pragma once
// What is known of a picture's pixels without reading them: after a fill of the whole picture,
// every pixel outside the part drawn into since keeps the fill's value. A fill that would
// change nothing is left out, and a transparently drawn picture known to hold its see-through
// colour is left out where it holds it.

#include <optional>

#include "graphics/Types.h"

class KnownFill {
 public:
  // Every pixel has just been set to value.
  void Filled(Pixel value) {
    value_ = value;
    drawn_ = TRect();
  }
  // The pixels inside area (clipped to bounds, the picture's) may have been drawn over.
  void Drawn(const TRect& area, const TRect& bounds);
  // The pixels changed in some way not told: nothing is known of them any more.
  void Forget() { value_.reset(); }

  // Whether every pixel is known to have value.
  bool AllAre(Pixel value) const { return value_ == value && drawn_.IsEmpty(); }
  // The value of every pixel outside DrawnPart(); none when nothing is known.
  std::optional<Pixel> Value() const { return value_; }
  // The part drawn into since the fill; empty when nothing was.
  TRect DrawnPart() const { return drawn_; }

 private:
  std::optional<Pixel> value_;
  TRect drawn_;
};
