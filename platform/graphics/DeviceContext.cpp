#include "graphics/DeviceContext.h"

#include <optional>
#include <utility>

#include "graphics/LiveCounts.h"
#include "graphics/PixelBuffer.h"
#include "graphics/PixelSurface.h"

// A context draws on a bitmap's pixels or reads the whole screen.
struct DeviceContext {
  enum class Kind { Surface, Screen };
  Kind kind;
  PixelSurface* pixels = nullptr;
  int stretchMode = BLACKONWHITE;
};

// The desktop window has no object behind it; its handle is a fixed address.
struct WindowHandle {};

namespace {

// The display belongs to the whole process, as it does on any window system.
ScreenDevice* g_screen = nullptr;
int g_outstandingScreenDCs = 0;
WindowHandle g_desktop;

}  // namespace

void InstallScreenDevice(ScreenDevice* screen) { g_screen = screen; }
ScreenDevice* InstalledScreenDevice() { return g_screen; }
int DisplayBitsPerPixel() { return g_screen ? g_screen->BitsPerPixel() : 32; }

HWND GetDesktopWindow() { return &g_desktop; }

HDC GetDC(HWND window) {
  if (window != &g_desktop || !g_screen) return nullptr;
  ++g_outstandingScreenDCs;
  return new DeviceContext{DeviceContext::Kind::Screen};
}

int ReleaseDC(HWND window, HDC dc) {
  if (window != &g_desktop || !dc || dc->kind != DeviceContext::Kind::Screen) return 0;
  --g_outstandingScreenDCs;
  delete dc;
  return 1;
}

int OutstandingScreenDCs() { return g_outstandingScreenDCs; }

HDC CreateSurfaceDC(PixelSurface* pixels) { return new DeviceContext{DeviceContext::Kind::Surface, pixels}; }
void DeleteSurfaceDC(HDC dc) { delete dc; }

int SetStretchBltMode(HDC dc, int mode) {
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->stretchMode, mode);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
  if (!dst || !src || rop != SRCCOPY || dst->kind != DeviceContext::Kind::Surface) return 0;
  const TRect dstRect = Bounds(x, y, width, height);
  const StretchFilter filter = dst->stretchMode == HALFTONE ? StretchFilter::Average : StretchFilter::Nearest;
  if (src->kind == DeviceContext::Kind::Surface) {
    // A bitmap without pixels has nothing to give: the destination stays as it was rather
    // than taking the black that stands for pixels outside a source.
    const PixelBuffer& source = src->pixels->Pixels();
    if (source.Empty()) return 0;
    const TRect srcRect = Bounds(srcX, srcY, srcWidth, srcHeight);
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
    if (srcWidth <= 0 || srcHeight <= 0 || !g_screen) return 0;
    // The screen is read into a buffer of the source rectangle's size first, so a failed read
    // leaves the bitmap as it was.
    PixelBuffer grabbed(srcWidth, srcHeight);
    g_screen->ReadScreen(Bounds(srcX, srcY, srcWidth, srcHeight), grabbed);
    if (dstRect == dst->pixels->Bounds() && dstRect.Width() == srcWidth && dstRect.Height() == srcHeight) {
      // One to one onto the whole bitmap: what was read becomes its pixels, which need not be
      // made or copied first.
      dst->pixels->ReplacePixels(std::move(grabbed));
    } else {
      StretchPixels(dst->pixels->PixelsWithin(dstRect), dstRect, grabbed, grabbed.Bounds(), filter);
    }
  }
  dst->pixels->Modified();
  return 1;
}

BOOL FillRect(HDC dc, const TRect& r, TColor color) {
  if (!dc || dc->kind != DeviceContext::Kind::Surface) return 0;
  const std::optional<Pixel> paint = PixelToPaint(color);
  if (!paint) return 1;  // clNone: nothing to fill with, and nothing changes
  const Pixel value = *paint;
  PixelSurface& surface = *dc->pixels;
  const TRect whole = surface.Bounds();
  TRect covered;
  if (IntersectRect(covered, r, whole) && covered == whole) {
    if (!surface.Fill(value)) return 1;  // every pixel has the colour already: nothing changes
  } else {
    FillPixels(surface.PixelsToOverwrite(r), r, value);
  }
  surface.Modified();
  return 1;
}
