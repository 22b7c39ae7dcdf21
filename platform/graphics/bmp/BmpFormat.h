#pragma once
// Byte-level pieces of the BMP file layout shared by the reader and the writer: the headers'
// field offsets, compression codes and little-endian access to unaligned fields.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bmp {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;

// The file header, at the file's start: "BM", the file's size, two reserved words, and where
// the pixel data starts.
namespace file_header {
constexpr std::size_t kMagic = 0;         // 2 bytes, "BM"
constexpr std::size_t kFileSize = 2;      // u32
constexpr std::size_t kPixelOffset = 10;  // u32
}  // namespace file_header

// The core header of OS/2 1.x (kCoreHeaderSize bytes), after the file header.
namespace core_header {
constexpr std::size_t kSize = 0;       // u32, the header's own size
constexpr std::size_t kWidth = 4;      // u16
constexpr std::size_t kHeight = 6;     // u16
constexpr std::size_t kPlanes = 8;     // u16
constexpr std::size_t kBitCount = 10;  // u16
}  // namespace core_header

// The information header (kInfoHeaderSize bytes, or longer in its later versions), after the
// file header. Offsets from its start.
namespace info_header {
constexpr std::size_t kSize = 0;              // u32, the header's own size
constexpr std::size_t kWidth = 4;             // i32
constexpr std::size_t kHeight = 8;            // i32, negative for top-down rows
constexpr std::size_t kPlanes = 12;           // u16
constexpr std::size_t kBitCount = 14;         // u16
constexpr std::size_t kCompression = 16;      // u32
constexpr std::size_t kImageSize = 20;        // u32
constexpr std::size_t kXPelsPerMeter = 24;    // i32
constexpr std::size_t kYPelsPerMeter = 28;    // i32
constexpr std::size_t kColorsUsed = 32;       // u32
constexpr std::size_t kColorsImportant = 36;  // u32
constexpr std::size_t kMasks = 40;            // 3 or 4 u32 masks: red, green, blue (alpha)
}  // namespace info_header

// Compression codes of the info header.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Bytes of one pixel row: rows are padded to a multiple of 4 bytes.
constexpr std::uint64_t RowBytes(std::uint64_t width, unsigned bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

inline std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadU32(p)); }

inline void WriteU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteU32(std::uint8_t* p, std::uint32_t v) {
  WriteU16(p, v);
  WriteU16(p + 2, v >> 16);
}

}  // namespace bmp
