#pragma once
// Device contexts: drawing surfaces that block transfers read from and write to. A bitmap's
// canvas has one over the bitmap's pixels; a screen context reads the whole screen through the
// installed ScreenDevice. graphics/Gdi.h gives the demo the GDI calls over these.

#include "graphics/Types.h"

class PixelSurface;

struct DeviceContext;

// How a copy between rectangles of different sizes resamples: Halftone averages the source
// pixels each destination pixel covers, the others take the nearest. Numbered as GDI's modes.
enum class StretchMode { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };

// A context over a pixel surface (a bitmap's pixels), owned by the bitmap.
DeviceContext* CreateSurfaceDC(PixelSurface* pixels);
void DeleteSurfaceDC(DeviceContext* dc);

// A context over the installed screen, nullptr when none is installed. Each one must be given
// back with DeleteScreenDC, which returns false for a null or surface context.
DeviceContext* CreateScreenDC();
bool DeleteScreenDC(DeviceContext* dc);

// Sets how copies onto dc resample; returns the previous mode.
StretchMode SetDCStretchMode(DeviceContext& dc, StretchMode mode);

// Copies (and scales, by dst's stretch mode) srcRect of src onto dstRect of dst. Returns false,
// drawing nothing, for a null context, a screen destination, or a source without pixels.
// Source pixels outside the source picture are black. Raises what the screen read raises;
// a failed read leaves dst as it was.
bool CopyDCRect(DeviceContext* dst, const TRect& dstRect, DeviceContext* src, const TRect& srcRect);

// Fills r (clipped to the surface) with color on a bitmap's context; returns false for a null
// or screen context. clNone fills nothing: the pixels stay and the surface is not changed.
bool FillDCRect(DeviceContext* dc, const TRect& r, TColor color);
