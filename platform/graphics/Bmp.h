#pragma once
// The Windows BMP codec: decoding any common variant into 32-bit pixels and encoding 32-bit
// pixels as an uncompressed BMP file. Errors are raised as exceptions with their kind.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/PixelBuffer.h"

struct DecodedBmp {
  PixelBuffer pixels;  // 0 x 0 for a zero-byte file
  int bitsPerPixel = 0;
};

// Largest picture the reader accepts, checked before anything is allocated.
constexpr int kMaxBmpSide = 32768;
constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 28;
// Largest file the reader takes in: the pixels of the largest picture at 32 bits, with room
// for headers, a colour table and a gap before the pixel data.
constexpr std::int64_t kMaxBmpFileBytes = kMaxBmpPixels * 4 + (std::int64_t{1} << 20);

class ByteWindow;

// Decodes a BMP file read through a window, front to back.
DecodedBmp DecodeBmp(ByteWindow& file);
// Decodes a whole BMP file held in memory.
DecodedBmp DecodeBmp(std::span<const std::uint8_t> file);

// Reads and decodes a file, a regular file through a bounded window as its rows are decoded;
// a missing or unreadable file raises EFOpenError "Cannot open file <fileName>".
DecodedBmp LoadBmpFile(const std::string& fileName);

// Encodes pixels with bitsPerPixel (16 as 5-5-5, 24 or 32). An empty picture gives no bytes.
std::vector<std::uint8_t> EncodeBmp(const PixelBuffer& pixels, int bitsPerPixel);

// Writes the encoded picture to fileName, replacing it only once the whole file is written:
// on any failure the previous file is unchanged (or still absent). Raises EFCreateError
// "Cannot create file <fileName>" or EWriteError "Stream write error".
void SaveBmpFile(const std::string& fileName, const PixelBuffer& pixels, int bitsPerPixel);
