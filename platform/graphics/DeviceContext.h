#pragma once
// Device contexts: drawing surfaces that block transfers read from and write to. A bitmap's
// canvas has one over the bitmap's pixels; GetDC of the desktop window gives one over the
// whole screen, read through the installed ScreenDevice.

#include "graphics/Types.h"

class PixelBuffer;
class PixelSurface;

struct DeviceContext;
using HDC = DeviceContext*;
struct WindowHandle;
using HWND = WindowHandle*;
using BOOL = int;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr DWORD SRCCOPY = 0x00CC0020;

// The display as the graphics layer sees it. The window-system backend installs one; tests
// install their own.
class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;
  // Fills dst (already sized to r) with the screen pixels of r, in screen coordinates. What
  // lies beyond the screen's edges is the device's choice. May throw Exception.
  virtual void ReadScreen(const TRect& r, PixelBuffer& dst) = 0;
  // Bits per pixel of the display: what a bitmap in the device's format is saved with.
  virtual int BitsPerPixel() const = 0;
};

// Installs the screen for GetDC and the display format (nullptr removes it). The caller keeps
// ownership and must remove it before destroying it.
void InstallScreenDevice(ScreenDevice* screen);
ScreenDevice* InstalledScreenDevice();
// The display's bits per pixel, 32 when no screen is installed.
int DisplayBitsPerPixel();

// The handle of the desktop window: the whole screen.
HWND GetDesktopWindow();
// A device context over the screen for the desktop window; nullptr for any other window or
// when no screen is installed. Each one must be given back with ReleaseDC.
HDC GetDC(HWND window);
// Gives back a context from GetDC; returns 1 on success, 0 if dc is not one of window's.
int ReleaseDC(HWND window, HDC dc);

// Sets how StretchBlt resamples when the two rectangles differ in size; returns the previous
// mode, 0 on a null context or unknown mode.
int SetStretchBltMode(HDC dc, int mode);

// Copies (and scales, by dst's stretch mode) a rectangle from src to dst. Only SRCCOPY is
// supported; returns 0 for anything else, for a null context or for a screen destination.
// Raises what the screen read raises.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop);

// Fills r (clipped to the surface) with color on a bitmap's context; returns 0 for a null or
// screen context. clNone fills nothing: the pixels stay and the surface is not changed.
BOOL FillRect(HDC dc, const TRect& r, TColor color);

// A context over a pixel surface (a bitmap's pixels), owned by the bitmap (platform use).
HDC CreateSurfaceDC(PixelSurface* pixels);
void DeleteSurfaceDC(HDC dc);
