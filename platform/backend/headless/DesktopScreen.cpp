/*
 * Composes a screen read back to front into the caller's buffer: black, the desktop's colour, then
 * the stack from bottom to top, so later windows cover earlier ones. Shapes are placed and clipped
 * in screen coordinates and shifted by the read rectangle's corner only when pixels are written.
 * Window state comes from DesktopWindows and is left unchanged; the one member a read alters is
 * the armed failure.
 */
#include "backend/headless/DesktopScreen.h"

#include <utility>

#include "base/Exception.h"
#include "graphics/Types.h"

namespace backend {

namespace {

// Fills rect (screen coordinates), clipped to clip, into dst whose top-left pixel is the
// screen point origin.
void FillOnScreen(PixelBuffer& dst, TPoint origin, const TRect& rect, const TRect& clip, Pixel colour) {
  TRect visible;
  // With origin (100, 50), a visible part starting at (110, 60) lands at (10, 10) in dst.
  if (IntersectRect(visible, rect, clip)) FillPixels(dst, OffsetRect(visible, -origin.x, -origin.y), colour);
}

// Draws one of our windows: frame, title bar, client image, and its native buttons clipped to
// the client area like any child window.
void DrawWindow(PixelBuffer& dst, TPoint origin, const TRect& screen, const DesktopWindows& desktop, WindowId id) {
  const DesktopWindows::Window& w = desktop.WindowOf(id);
  const TRect client = DesktopWindows::ClientRect(w);
  const TRect frame = DesktopWindows::FrameAround(client);
  FillOnScreen(dst, origin, frame, screen, DesktopScreen::kFrameColour);
  FillOnScreen(dst, origin, TRect(client.Left, frame.Top + DesktopWindows::kBorder, client.Right, client.Top), screen,
               DesktopScreen::kTitleBarColour);
  TRect shown;
  if (!IntersectRect(shown, client, screen)) return;
  // A client area starting at x = -6 shows from x = 0, so copying begins at image column 6.
  CopyPixels(dst, TPoint(shown.Left - origin.x, shown.Top - origin.y), w.image,
             OffsetRect(shown, -client.Left, -client.Top));
  // Buttons are drawn in handle order, so a later one covers an earlier one, as HitTest assumes.
  for (const auto& [buttonId, b] : desktop.Buttons()) {
    if (b.window != id) continue;
    const TRect face = OffsetRect(b.bounds, client.Left, client.Top);
    FillOnScreen(dst, origin, face, shown, DesktopScreen::kButtonBorderColour);
    FillOnScreen(dst, origin, TRect(face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1), shown,
                 DesktopScreen::kButtonFaceColour);
  }
}

}  // namespace

void DesktopScreen::FailNextRead(std::string message) { readFault_ = std::move(message); }

void DesktopScreen::Read(const DesktopWindows& desktop, const TRect& r, PixelBuffer& dst) {
  if (readFault_) {
    const std::string message = std::move(*readFault_);
    // Disarmed before the throw, so one armed message fails one read.
    readFault_.reset();
    throw Exception(message);
  }
  const TPoint origin(r.Left, r.Top);
  FillPixels(dst, dst.Bounds(), PixelFromColor(clBlack));
  TRect screen;
  if (!IntersectRect(screen, r, TRect(0, 0, width_, height_))) return;
  FillOnScreen(dst, origin, screen, screen, kDesktopColour);
  for (const DesktopWindows::Layer& layer : desktop.Stack()) {
    if (layer.foreign) {
      const DesktopWindows::ForeignWindow& f = desktop.ForeignWindowOf(layer.id);
      FillOnScreen(dst, origin, f.rect, screen, f.colour);
    } else {
      DrawWindow(dst, origin, screen, desktop, layer.id);
    }
  }
}

}  // namespace backend
