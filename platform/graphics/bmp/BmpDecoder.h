#pragma once
// The BMP decoder: any common variant of the Windows BMP format into 32-bit pixels, with the
// reader's limits. Errors are raised as exceptions with their kind.

#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/PixelBuffer.h"

struct DecodedBmp {
  PixelBuffer pixels;  // 0 x 0 for a zero-byte file
  int bitsPerPixel = 0;
};

// Largest picture the reader accepts, checked before anything is allocated.
constexpr int kMaxBmpSide = 32768;
constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 28;
// Largest file the reader takes in: the pixels of the largest picture at 32 bits, with room
// for headers, a colour table and a gap before the pixel data. A stream whose headers state
// a longer file is refused before its pixels are read.
constexpr std::int64_t kMaxBmpFileBytes = kMaxBmpPixels * 4 + (std::int64_t{1} << 20);

class ByteWindow;

// Decodes a BMP file read through a window, front to back. Of a stream (a window whose size is
// not known) no more is read than the file's headers account for.
DecodedBmp DecodeBmp(ByteWindow& file);
// Decodes a whole BMP file held in memory.
DecodedBmp DecodeBmp(std::span<const std::uint8_t> file);
