#pragma once
// Small BMP files built byte by byte for the reader's tests, the ways they are handed to the
// reader (from memory, as a stream), and an exact pixel-by-pixel comparison (alpha included)
// for the codec's.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestData.h"
#include "graphics/PixelBuffer.h"
#include "graphics/bmp/BmpDecoder.h"

struct BmpFields {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 8;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;    // written right after a 40-byte header
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, written as blue, green, red, 0
  std::vector<std::uint8_t> pixelData;
};

// A complete file: both headers with every size and offset consistent, the masks, the
// colour table and the pixel data.
std::vector<std::uint8_t> BuildBmp(const BmpFields& fields);

void Poke16(std::vector<std::uint8_t>& file, std::size_t offset, std::uint16_t value);
void Poke32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value);

// Decodes file handed over as a stream that tells no size (as a pipe), piece bytes a read.
DecodedBmp DecodeAsStream(const std::vector<std::uint8_t>& file, std::size_t piece);

// The ways the reader is given a file: from memory, and as a stream a byte at a time.
struct DecodeRoute {
  const char* name;
  std::function<DecodedBmp(const std::vector<std::uint8_t>&)> decode;
};
std::vector<DecodeRoute> DecodeRoutes();

// Expects got to have want's size and pixels, each passed through expect when given.
void ExpectSamePixels(const PixelBuffer& got, const PixelBuffer& want, Pixel (*expect)(Pixel) = nullptr);

// Reads a whole file, or nothing when it does not exist.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
