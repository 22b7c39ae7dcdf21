#pragma once
// The headless desktop's screen: its size, depth and density, and the screen read, which
// composes what the desktop shows (the desktop's colour, then each shown window bottom to top:
// a foreign window's rectangle, or one of ours with its frame, client image and native
// buttons). Tests can make the next read fail.

#include <optional>
#include <string>

#include "backend/Backend.h"
#include "backend/headless/DesktopWindows.h"

namespace backend {

class DesktopScreen {
 public:
  static constexpr Pixel kDesktopColour = RgbPixel(0x2F, 0x6F, 0x8F);
  static constexpr Pixel kFrameColour = RgbPixel(0x90, 0x90, 0x90);
  static constexpr Pixel kTitleBarColour = RgbPixel(0x20, 0x40, 0xA0);
  static constexpr Pixel kButtonFaceColour = RgbPixel(0xD4, 0xD0, 0xC8);
  static constexpr Pixel kButtonBorderColour = RgbPixel(0x40, 0x40, 0x40);

  DesktopScreen(int width, int height) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  void SetBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
  // The logical density the desktop reports to its programs.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int dpi) { pixelsPerInch_ = dpi; }

  // Fills dst (sized to r) with what the screen shows of r with desktop's windows on it;
  // what lies beyond the screen's edges reads black.
  void Read(const DesktopWindows& desktop, const TRect& r, PixelBuffer& dst);
  // The next Read raises Exception(message) instead of reading.
  void FailNextRead(std::string message);

 private:
  int width_;
  int height_;
  int bitsPerPixel_ = 32;
  int pixelsPerInch_ = kDefaultPixelsPerInch;
  std::optional<std::string> readFault_;
};

}  // namespace backend
