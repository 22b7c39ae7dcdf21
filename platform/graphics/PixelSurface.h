#pragma once
// PixelSurface: what a device context draws on. It hands out its pixels (rows and size) to
// read, and to write within a rectangle or all at once, and is told after each write; what
// the writes mean to the owner (copying shared pixels first, what is known of them, change
// events) stays with the owner.

#include "graphics/Types.h"

class PixelBuffer;

class PixelSurface {
 public:
  virtual ~PixelSurface() = default;

  // The pixels as they are, for reading.
  virtual const PixelBuffer& Pixels() const = 0;
  // The pixels' extent, without reading them.
  virtual TRect Bounds() const = 0;
  // The pixels, for writing inside area only.
  virtual PixelBuffer& PixelsWithin(const TRect& area) = 0;
  // The pixels, for writing every one inside area (clipped to the bounds) and none outside:
  // their values there before are of no use.
  virtual PixelBuffer& PixelsToOverwrite(const TRect& area) = 0;
  // Sets every pixel to value. False when every pixel is known to have it already: nothing
  // changed.
  virtual bool Fill(Pixel value) = 0;
  // Takes pixels of the surface's extent in place of all it had: for a write that makes every
  // pixel anew without reading the old ones.
  virtual void ReplacePixels(PixelBuffer&& pixels) = 0;
  // Called once after each write.
  virtual void Modified() = 0;
};
