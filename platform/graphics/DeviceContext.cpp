#include "graphics/DeviceContext.h"

#include <optional>
#include <utility>

#include "graphics/LiveCounts.h"
#include "graphics/PixelBuffer.h"
#include "graphics/PixelSurface.h"
#include "graphics/ScreenDevice.h"

// A context draws on a bitmap's pixels or reads the whole screen.
struct DeviceContext {
  enum class Kind { Surface, Screen };
  Kind kind;
  PixelSurface* pixels = nullptr;
  StretchMode stretchMode = StretchMode::BlackOnWhite;
};

namespace {

// Screen contexts are counted for the whole process, as the screen is installed for it.
int g_outstandingScreenDCs = 0;

}  // namespace

int OutstandingScreenDCs() { return g_outstandingScreenDCs; }

DeviceContext* CreateSurfaceDC(PixelSurface* pixels) { return new DeviceContext{DeviceContext::Kind::Surface, pixels}; }
void DeleteSurfaceDC(DeviceContext* dc) { delete dc; }

DeviceContext* CreateScreenDC() {
  if (!InstalledScreenDevice()) return nullptr;
  ++g_outstandingScreenDCs;
  return new DeviceContext{DeviceContext::Kind::Screen};
}

bool DeleteScreenDC(DeviceContext* dc) {
  if (!dc || dc->kind != DeviceContext::Kind::Screen) return false;
  --g_outstandingScreenDCs;
  delete dc;
  return true;
}

StretchMode SetDCStretchMode(DeviceContext& dc, StretchMode mode) { return std::exchange(dc.stretchMode, mode); }

bool CopyDCRect(DeviceContext* dst, const TRect& dstRect, DeviceContext* src, const TRect& srcRect) {
  if (!dst || !src || dst->kind != DeviceContext::Kind::Surface) return false;
  const StretchFilter filter =
      dst->stretchMode == StretchMode::Halftone ? StretchFilter::Average : StretchFilter::Nearest;
  const int srcWidth = srcRect.Width();
  const int srcHeight = srcRect.Height();
  if (src->kind == DeviceContext::Kind::Surface) {
    // A bitmap without pixels has nothing to give: the destination stays as it was rather
    // than taking the black that stands for pixels outside a source.
    const PixelBuffer& source = src->pixels->Pixels();
    if (source.Empty()) return false;
    // A source rectangle with pixels sets every destination pixel, from outside the source
    // picture black.
    PixelBuffer& target =
        srcWidth > 0 && srcHeight > 0 ? dst->pixels->PixelsToOverwrite(dstRect) : dst->pixels->PixelsWithin(dstRect);
    if (&target == &source) {
      // A copy within one picture reads all of its source before writing any of it.
      PixelBuffer part(srcWidth, srcHeight);
      StretchPixels(part, part.Bounds(), source, srcRect, StretchFilter::Nearest);
      StretchPixels(target, dstRect, part, part.Bounds(), filter);
    } else {
      StretchPixels(target, dstRect, source, srcRect, filter);
    }
  } else {
    ScreenDevice* const screen = InstalledScreenDevice();
    if (srcWidth <= 0 || srcHeight <= 0 || !screen) return false;
    // The screen is read into a buffer of the source rectangle's size first, so a failed read
    // leaves the bitmap as it was.
    PixelBuffer grabbed(srcWidth, srcHeight);
    screen->ReadScreen(srcRect, grabbed);
    if (dstRect == dst->pixels->Bounds() && dstRect.Width() == srcWidth && dstRect.Height() == srcHeight) {
      // One to one onto the whole bitmap: what was read becomes its pixels, which need not be
      // made or copied first.
      dst->pixels->ReplacePixels(std::move(grabbed));
    } else {
      StretchPixels(dst->pixels->PixelsWithin(dstRect), dstRect, grabbed, grabbed.Bounds(), filter);
    }
  }
  dst->pixels->Modified();
  return true;
}

bool FillDCRect(DeviceContext* dc, const TRect& r, TColor color) {
  if (!dc || dc->kind != DeviceContext::Kind::Surface) return false;
  const std::optional<Pixel> paint = PixelToPaint(color);
  if (!paint) return true;  // clNone: nothing to fill with, and nothing changes
  const Pixel value = *paint;
  PixelSurface& surface = *dc->pixels;
  const TRect whole = surface.Bounds();
  TRect covered;
  if (IntersectRect(covered, r, whole) && covered == whole) {
    if (!surface.Fill(value)) return true;  // every pixel has the colour already: nothing changes
  } else {
    FillPixels(surface.PixelsToOverwrite(r), r, value);
  }
  surface.Modified();
  return true;
}
