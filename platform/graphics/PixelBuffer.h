#pragma once
// A block of 32-bit pixels, rows top-down, and the row operations every drawing path is built
// from. Rectangles are clipped here, never by callers. A buffer owns its pixels, rows packed
// (stride = width), or borrows another's rows (Borrow), for drawing straight into pixels the
// window system owns.

#include <cstddef>
#include <memory>

#include "graphics/Types.h"

// Gives back pixel storage with the alignment it was made with; borrowed rows (alignment 0)
// are left to their owner.
struct FreeAlignedPixels {
  std::size_t alignment = alignof(Pixel);
  void operator()(Pixel* p) const noexcept;
};

class PixelBuffer {
 public:
  PixelBuffer() = default;
  // Allocates width x height pixels whose values are not yet set.
  PixelBuffer(int width, int height);
  // A buffer drawing into width x height pixels that stay their owner's, rows stride pixels
  // apart from rows on (stride >= width). The owner keeps them alive while it is used. A copy
  // of it owns its pixels.
  static PixelBuffer Borrow(Pixel* rows, int width, int height, int stride);
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  ~PixelBuffer() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TRect Bounds() const { return TRect(0, 0, width_, height_); }
  // Pixels from the start of one row to the next (width, unless borrowed).
  int Stride() const { return stride_; }
  // Whether each row follows the last in memory, so that a run of whole rows is one block.
  bool Packed() const { return stride_ == width_; }

  Pixel* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * stride_; }
  const Pixel* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * stride_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }

  // Changes the size, keeping the pixels of the common top-left part and setting the
  // new ones to fill.
  void Resize(int width, int height, Pixel fill);

 private:
  static std::unique_ptr<Pixel[], FreeAlignedPixels> Allocate(std::size_t count);

  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;  // pixels from one row to the next
  std::unique_ptr<Pixel[], FreeAlignedPixels> pixels_;
};

// Sets every pixel of r (clipped to the buffer) to value.
void FillPixels(PixelBuffer& dst, const TRect& r, Pixel value);
// Sets every pixel of r (clipped to the buffer) outside hole to value.
void FillPixelsAround(PixelBuffer& dst, const TRect& r, const TRect& hole, Pixel value);

// Copies src's srcRect one to one onto dst with its top-left at dstOrigin; the part of the
// rectangle outside either buffer is left out on both sides alike.
void CopyPixels(PixelBuffer& dst, TPoint dstOrigin, const PixelBuffer& src, const TRect& srcRect);

// As CopyPixels, leaving out the source pixels equal to key (compared on red, green, blue).
void CopyPixelsTransparent(PixelBuffer& dst, TPoint dstOrigin, const PixelBuffer& src, const TRect& srcRect, Pixel key);

enum class StretchFilter { Nearest, Average };

// Scales src's srcRect onto dst's dstRect. Equal sizes copy one to one; otherwise Nearest
// picks the source pixel under each destination pixel's centre and Average takes the mean
// of the source area each destination pixel covers. Rectangles with a non-positive extent
// draw nothing. Destination pixels outside dst are left out; source pixels outside src read
// as black. With a key, destination pixels whose source pixel equals it (or, one to one, lies
// outside src) are left as they are.
void StretchPixels(PixelBuffer& dst, const TRect& dstRect, const PixelBuffer& src, const TRect& srcRect,
                   StretchFilter filter, const Pixel* key = nullptr);
