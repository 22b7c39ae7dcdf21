#pragma once
// Lays out a picture as an uncompressed BMP file (14-byte file header, 40-byte information
// header, colour table for indexed formats, rows bottom-up padded to 4 bytes), one piece at
// a time so that callers can stream a large file through a small buffer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graphics/PixelBuffer.h"

class BmpEncoder {
 public:
  // bitsPerPixel 32, 24 and 16 (5-5-5) write the pixels directly. 1, 4 and 8 write a colour
  // table made of the picture's own colours when it has few enough of them, and 24 bits
  // otherwise, so no colour is ever lost. Other values raise EInvalidGraphic, as does a
  // picture too large for the format's 32-bit sizes. pixels must outlive the encoder.
  BmpEncoder(const PixelBuffer& pixels, int bitsPerPixel);

  // 0 for an empty picture: it is written as a zero-byte file.
  std::uint64_t FileSize() const;
  std::size_t HeaderSize() const;
  std::size_t RowSize() const { return rowSize_; }
  int RowCount() const { return pixels_.Height(); }

  // Writes HeaderSize() bytes: both headers and the colour table.
  void WriteHeader(std::uint8_t* out) const;
  // Writes RowSize() bytes of file row fileRow, 0 being the picture's bottom row.
  void WriteRow(int fileRow, std::uint8_t* out) const;

 private:
  std::uint8_t IndexOf(Pixel p) const;

  const PixelBuffer& pixels_;
  int bits_;
  std::size_t rowSize_ = 0;
  std::vector<Pixel> palette_;  // sorted, colours without the alpha byte
};

// Encodes pixels with bitsPerPixel (16 as 5-5-5, 24 or 32). An empty picture gives no bytes.
std::vector<std::uint8_t> EncodeBmp(const PixelBuffer& pixels, int bitsPerPixel);

// Hands the encoder's whole file to write in pieces, made one after another in one bounded
// buffer, so that a large file never lies in memory whole. An empty picture gives none.
void StreamBmp(const BmpEncoder& encoder, const std::function<void(std::span<const std::uint8_t>)>& write);
