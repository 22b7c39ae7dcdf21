#pragma once
// Small BMP files built byte by byte for the reader's tests, a pixel-by-pixel comparison, and
// a scratch folder for the file tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/PixelBuffer.h"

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

// Expects got to have want's size and pixels, each passed through expect when given.
void ExpectSamePixels(const PixelBuffer& got, const PixelBuffer& want, Pixel (*expect)(Pixel) = nullptr);

// A deterministic picture with varied colours.
PixelBuffer MakePicture(int width, int height, std::uint32_t seed);

// Reads a whole file, or nothing when it does not exist.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh empty folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Names of the folder's entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};
