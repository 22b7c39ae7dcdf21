#pragma once
// The display as the graphics layer sees it: what a screen device context reads and the format
// a bitmap in the device's format is saved with. The window-system backend installs one; tests
// install their own.

#include "graphics/PixelBuffer.h"
#include "graphics/Types.h"

class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;
  // Fills dst (already sized to r) with the screen pixels of r, in screen coordinates. What
  // lies beyond the screen's edges is the device's choice. May throw Exception.
  virtual void ReadScreen(const TRect& r, PixelBuffer& dst) = 0;
  // Bits per pixel of the display: what a bitmap in the device's format is saved with.
  virtual int BitsPerPixel() const = 0;
};

// Installs the screen for screen device contexts and the display format (nullptr removes it).
// The caller keeps ownership and must remove it before destroying it.
void InstallScreenDevice(ScreenDevice* screen);
ScreenDevice* InstalledScreenDevice();
// The display's bits per pixel, 32 when no screen is installed.
int DisplayBitsPerPixel();
