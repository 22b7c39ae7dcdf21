#include "graphics/PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

void FreeAlignedPixels::operator()(Pixel* p) const noexcept {
  if (alignment != 0) ::operator delete(p, std::align_val_t(alignment));
}

std::unique_ptr<Pixel[], FreeAlignedPixels> PixelBuffer::Allocate(std::size_t count) {
  // Rows start on a cache line. Pixels take the system's ordinary pages, as other memory does:
  // huge pages make first touching a big picture cheaper where free memory is at hand, but far
  // dearer in a virtual machine that hands free memory back to its host.
  constexpr std::size_t kCacheLine = 64;
  return std::unique_ptr<Pixel[], FreeAlignedPixels>(
      static_cast<Pixel*>(::operator new(count * sizeof(Pixel), std::align_val_t(kCacheLine))),
      FreeAlignedPixels{kCacheLine});
}

PixelBuffer::PixelBuffer(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  if (width_ == 0 || height_ == 0) {
    width_ = height_ = 0;
    return;
  }
  stride_ = width_;
  pixels_ = Allocate(static_cast<std::size_t>(width_) * height_);
}

PixelBuffer PixelBuffer::Borrow(Pixel* rows, int width, int height, int stride) {
  PixelBuffer view;
  if (!rows || width <= 0 || height <= 0 || stride < width) return view;
  view.width_ = width;
  view.height_ = height;
  view.stride_ = stride;
  view.pixels_ = std::unique_ptr<Pixel[], FreeAlignedPixels>(rows, FreeAlignedPixels{0});
  return view;
}

namespace {

// Copies all of src into dst, a buffer of the same size.
void CopyAll(PixelBuffer& dst, const PixelBuffer& src) {
  if (dst.Empty()) return;
  if (dst.Packed() && src.Packed()) {
    std::memcpy(dst.Row(0), src.Row(0), static_cast<std::size_t>(dst.Width()) * dst.Height() * sizeof(Pixel));
    return;
  }
  CopyPixels(dst, TPoint(0, 0), src, src.Bounds());
}

}  // namespace

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.width_, other.height_) { CopyAll(*this, other); }

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) {
    if (width_ == other.width_ && height_ == other.height_) {
      CopyAll(*this, other);
    } else {
      PixelBuffer copy(other);
      *this = std::move(copy);
    }
  }
  return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      pixels_(std::move(other.pixels_)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  stride_ = std::exchange(other.stride_, 0);
  pixels_ = std::move(other.pixels_);
  return *this;
}

void PixelBuffer::Resize(int width, int height, Pixel fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  PixelBuffer next(width, height);
  FillPixels(next, next.Bounds(), fill);
  CopyPixels(next, TPoint(0, 0), *this, Bounds());
  *this = std::move(next);
}

namespace {

// Sets count pixels from p on to value: memset when the value's four bytes are equal (white,
// and black without alpha), else a short prefix filled and then doubled by memcpy, so that
// long runs go at the C library's copying speed.
void FillRun(Pixel* p, std::size_t count, Pixel value) {
  const auto byte = static_cast<unsigned char>(value);
  if (value == byte * 0x01010101u) {
    std::memset(p, byte, count * sizeof(Pixel));
    return;
  }
  std::size_t done = std::min<std::size_t>(count, 256);
  std::fill_n(p, done, value);
  while (done < count) {
    const std::size_t n = std::min(done, count - done);
    std::memcpy(p + done, p, n * sizeof(Pixel));
    done += n;
  }
}

}  // namespace

void FillPixels(PixelBuffer& dst, const TRect& r, Pixel value) {
  TRect clip;
  if (!IntersectRect(clip, r, dst.Bounds())) return;
  const auto width = static_cast<std::size_t>(clip.Width());
  Pixel* const first = dst.Row(clip.Top) + clip.Left;
  if (clip.Width() == dst.Width() && dst.Packed()) {
    // Rows as wide as the buffer follow each other in memory: one run covers them all.
    FillRun(first, width * static_cast<std::size_t>(clip.Height()), value);
    return;
  }
  // One row is filled and copied to the others.
  FillRun(first, width, value);
  for (int y = clip.Top + 1; y < clip.Bottom; ++y) std::memcpy(dst.Row(y) + clip.Left, first, width * sizeof(Pixel));
}

void FillPixelsAround(PixelBuffer& dst, const TRect& r, const TRect& hole, Pixel value) {
  TRect inside;
  if (!IntersectRect(inside, r, hole)) {
    FillPixels(dst, r, value);
    return;
  }
  // The bands above and below the hole, then the parts beside it.
  FillPixels(dst, TRect(r.Left, r.Top, r.Right, inside.Top), value);
  FillPixels(dst, TRect(r.Left, inside.Bottom, r.Right, r.Bottom), value);
  FillPixels(dst, TRect(r.Left, inside.Top, inside.Left, inside.Bottom), value);
  FillPixels(dst, TRect(inside.Right, inside.Top, r.Right, inside.Bottom), value);
}

namespace {

// Clips a one-to-one transfer of src's srcRect to dst at dstOrigin so that both the source
// and the destination lie inside their buffers. Returns false when nothing is left.
bool ClipTransfer(const PixelBuffer& dst, TPoint& dstOrigin, const PixelBuffer& src, TRect& srcRect) {
  TRect s;
  if (!IntersectRect(s, srcRect, src.Bounds())) return false;
  TPoint d(dstOrigin.x + (s.Left - srcRect.Left), dstOrigin.y + (s.Top - srcRect.Top));
  const TRect destWanted = Bounds(d.x, d.y, s.Width(), s.Height());
  TRect dd;
  if (!IntersectRect(dd, destWanted, dst.Bounds())) return false;
  s = Bounds(s.Left + (dd.Left - d.x), s.Top + (dd.Top - d.y), dd.Width(), dd.Height());
  dstOrigin = TPoint(dd.Left, dd.Top);
  srcRect = s;
  return true;
}

}  // namespace

void CopyPixels(PixelBuffer& dst, TPoint dstOrigin, const PixelBuffer& src, const TRect& srcRect) {
  TRect s = srcRect;
  if (!ClipTransfer(dst, dstOrigin, src, s)) return;
  const std::size_t bytes = static_cast<std::size_t>(s.Width()) * sizeof(Pixel);
  for (int y = 0; y < s.Height(); ++y)
    std::memmove(dst.Row(dstOrigin.y + y) + dstOrigin.x, src.Row(s.Top + y) + s.Left, bytes);
}

namespace {

// Four pixels as one vector (GCC and Clang vector extensions). A comparison gives all ones in
// the lanes where it holds.
using Pixel4 = Pixel __attribute__((vector_size(4 * sizeof(Pixel))));

bool AllLanes(const Pixel4& v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}
bool NoLane(const Pixel4& v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Eight pixels at a time: see-through runs write nothing, opaque runs are stored without
// reading what is there, and mixed ones select lane by lane.
void CopyRowTransparent(Pixel* out, const Pixel* in, int count, Pixel key) {
  const Pixel rgbKey = key & 0x00FFFFFFu;
  const Pixel4 rgbMask4 = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
  const Pixel4 rgbKey4 = {rgbKey, rgbKey, rgbKey, rgbKey};
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    Pixel4 p[2];
    std::memcpy(p, in + x, sizeof p);
    const Pixel4 keyed[2] = {__builtin_convertvector((p[0] & rgbMask4) == rgbKey4, Pixel4),
                             __builtin_convertvector((p[1] & rgbMask4) == rgbKey4, Pixel4)};
    if (AllLanes(keyed[0] & keyed[1])) continue;
    if (!NoLane(keyed[0] | keyed[1])) {
      Pixel4 o[2];
      std::memcpy(o, out + x, sizeof o);
      for (int i = 0; i < 2; ++i) p[i] = (o[i] & keyed[i]) | (p[i] & ~keyed[i]);
    }
    std::memcpy(out + x, p, sizeof p);
  }
  for (; x < count; ++x) {
    const Pixel p = in[x];
    if ((p & 0x00FFFFFFu) != rgbKey) out[x] = p;
  }
}

}  // namespace

void CopyPixelsTransparent(PixelBuffer& dst, TPoint dstOrigin, const PixelBuffer& src, const TRect& srcRect,
                           Pixel key) {
  TRect s = srcRect;
  if (!ClipTransfer(dst, dstOrigin, src, s)) return;
  for (int y = 0; y < s.Height(); ++y)
    CopyRowTransparent(dst.Row(dstOrigin.y + y) + dstOrigin.x, src.Row(s.Top + y) + s.Left, s.Width(), key);
}

namespace {

constexpr Pixel kOutsideSource = 0xFF000000u;

Pixel SourceAt(const PixelBuffer& src, int x, int y) {
  if (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) return kOutsideSource;
  return src.Row(y)[x];
}

// For each destination column (or row) i of n, the first source column of its span and the
// number of source columns it covers, for a source extent of m.
struct Span {
  int first;
  int count;
};
std::vector<Span> AverageSpans(int n, int m) {
  std::vector<Span> spans(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto a = static_cast<int>(static_cast<std::int64_t>(i) * m / n);
    auto b = static_cast<int>((static_cast<std::int64_t>(i) + 1) * m / n);
    if (b <= a) b = a + 1;
    spans[static_cast<std::size_t>(i)] = {a, b - a};
  }
  return spans;
}

std::vector<int> NearestIndices(int n, int m) {
  std::vector<int> idx(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    idx[static_cast<std::size_t>(i)] =
        static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * m / (2 * static_cast<std::int64_t>(n)));
  return idx;
}

}  // namespace

void StretchPixels(PixelBuffer& dst, const TRect& dstRect, const PixelBuffer& src, const TRect& srcRect,
                   StretchFilter filter, const Pixel* key) {
  const int dw = dstRect.Width(), dh = dstRect.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (dw == sw && dh == sh) {
    // One to one: source pixels outside src read as black, like any other stretch.
    TRect inside;
    const bool covered = IntersectRect(inside, srcRect, src.Bounds()) && inside == srcRect;
    if (!covered) {
      TRect clip;
      if (!key && IntersectRect(clip, dstRect, dst.Bounds())) FillPixels(dst, clip, kOutsideSource);
    }
    if (key)
      CopyPixelsTransparent(dst, TPoint(dstRect.Left, dstRect.Top), src, srcRect, *key);
    else
      CopyPixels(dst, TPoint(dstRect.Left, dstRect.Top), src, srcRect);
    return;
  }
  TRect visible;
  if (!IntersectRect(visible, dstRect, dst.Bounds())) return;
  const Pixel rgbKey = key ? (*key & 0x00FFFFFFu) : 0;
  if (filter == StretchFilter::Nearest) {
    const std::vector<int> xs = NearestIndices(dw, sw);
    const std::vector<int> ys = NearestIndices(dh, sh);
    for (int y = visible.Top; y < visible.Bottom; ++y) {
      const int sy = srcRect.Top + ys[static_cast<std::size_t>(y - dstRect.Top)];
      Pixel* out = dst.Row(y);
      for (int x = visible.Left; x < visible.Right; ++x) {
        const Pixel p = SourceAt(src, srcRect.Left + xs[static_cast<std::size_t>(x - dstRect.Left)], sy);
        if (!key || (p & 0x00FFFFFFu) != rgbKey) out[x] = p;
      }
    }
    return;
  }
  const std::vector<Span> xs = AverageSpans(dw, sw);
  const std::vector<Span> ys = AverageSpans(dh, sh);
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const Span vy = ys[static_cast<std::size_t>(y - dstRect.Top)];
    Pixel* out = dst.Row(y);
    for (int x = visible.Left; x < visible.Right; ++x) {
      const Span vx = xs[static_cast<std::size_t>(x - dstRect.Left)];
      std::uint64_t r = 0, g = 0, b = 0;
      for (int j = 0; j < vy.count; ++j)
        for (int i = 0; i < vx.count; ++i) {
          const Pixel p = SourceAt(src, srcRect.Left + vx.first + i, srcRect.Top + vy.first + j);
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          b += p & 0xFF;
        }
      const auto n = static_cast<std::uint64_t>(vx.count) * vy.count;
      const Pixel p = RgbPixel(static_cast<unsigned>((r + n / 2) / n), static_cast<unsigned>((g + n / 2) / n),
                               static_cast<unsigned>((b + n / 2) / n));
      if (!key || (p & 0x00FFFFFFu) != rgbKey) out[x] = p;
    }
  }
}
