#pragma once
// The GDI calls the demo's merge is written in (GetDC of the desktop window, SetStretchBltMode,
// StretchBlt, ReleaseDC), over the graphics layer's device contexts and the installed screen.
// These are Windows' own names: only the demo and its tests include this header, never the
// class library, whose Windows files include windows.h (tests/structure/layers.py checks).

#include <cstdint>

#include "graphics/Canvas.h"
#include "graphics/DeviceContext.h"

using HDC = DeviceContext*;
struct DesktopWindow;
using HWND = DesktopWindow*;
using BOOL = int;
using DWORD = std::uint32_t;

constexpr int BLACKONWHITE = static_cast<int>(StretchMode::BlackOnWhite);
constexpr int WHITEONBLACK = static_cast<int>(StretchMode::WhiteOnBlack);
constexpr int COLORONCOLOR = static_cast<int>(StretchMode::ColorOnColor);
constexpr int HALFTONE = static_cast<int>(StretchMode::Halftone);
constexpr DWORD SRCCOPY = cmSrcCopy;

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

// CopyDCRect (graphics/DeviceContext.h) of the two rectangles. Only SRCCOPY is supported;
// returns 0 for anything else and where CopyDCRect returns false.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop);
