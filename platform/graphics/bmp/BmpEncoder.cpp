// Encoding of pictures as uncompressed BMP files.
#include "graphics/bmp/BmpEncoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "base/Exception.h"
#include "graphics/bmp/BmpFormat.h"
#include "graphics/bmp/BmpMessages.h"

namespace {

// Turns a picture into BMP bytes in two steps: construction settles the bit count, colour table
// and row size, and the writing calls then rely on those values. EncodeBmp gathers the header and
// rows in one vector, while StreamBmp passes them on through a reused buffer. Both go from file
// row 0 upwards, so the picture is read from its last row to its first. Colours are compared
// without their top byte, which this mask removes.
constexpr Pixel kRgbMask = 0x00FFFFFF;
// Streamed writes go through a buffer of this size (or one row, when a row is larger).
constexpr std::size_t kStreamBufferSize = 256 * 1024;

// The picture's distinct colours, sorted, or nothing when there are more than limit.
std::vector<Pixel> CollectColours(const PixelBuffer& pixels, std::size_t limit) {
  std::vector<Pixel> colours;
  for (int y = 0; y < pixels.Height(); ++y) {
    const Pixel* row = pixels.Row(y);
    Pixel last = ~Pixel{0};  // no colour has its alpha bits set here
    for (int x = 0; x < pixels.Width(); ++x) {
      const Pixel c = row[x] & kRgbMask;
      if (c == last) continue;
      last = c;
      // Inserting at the lower bound keeps the list sorted and free of duplicates, which the
      // binary search in IndexOf depends on.
      const auto at = std::lower_bound(colours.begin(), colours.end(), c);
      if (at != colours.end() && *at == c) continue;
      // Tested only for a colour not yet listed, so a picture with exactly limit colours still
      // gets its table.
      if (colours.size() == limit) return {};
      colours.insert(at, c);
    }
  }
  return colours;
}

// Copies pixels as they lie in memory, so the fourth byte of each keeps the picture's alpha.
void EncodeRow32(const Pixel* src, int width, std::uint8_t* out) {
  std::memcpy(out, src, static_cast<std::size_t>(width) * 4);
}

// Four pixels into three little-endian words at a time.
void EncodeRow24(const Pixel* src, int width, std::uint8_t* out) {
  int x = 0;
  for (; x + 4 <= width; x += 4, out += 12) {
    const Pixel p0 = src[x], p1 = src[x + 1], p2 = src[x + 2], p3 = src[x + 3];
    // Only the operand that is not shifted left needs the mask: the left shifts push the next
    // pixel's alpha out of the word. With p0 = 0xFF332211 and p1 = 0xFF665544, w0 is 0x44332211
    // and w1 starts with 0x6655 in its low half.
    const std::uint32_t w0 = (p0 & kRgbMask) | (p1 << 24);
    const std::uint32_t w1 = ((p1 & kRgbMask) >> 8) | (p2 << 16);
    const std::uint32_t w2 = ((p2 & kRgbMask) >> 16) | (p3 << 8);
    std::memcpy(out, &w0, 4);  // word by word: no detour through memory
    std::memcpy(out + 4, &w1, 4);
    std::memcpy(out + 8, &w2, 4);
  }
  for (; x < width; ++x, out += 3) {
    out[0] = static_cast<std::uint8_t>(src[x]);
    out[1] = static_cast<std::uint8_t>(src[x] >> 8);
    out[2] = static_cast<std::uint8_t>(src[x] >> 16);
  }
}

void EncodeRow16(const Pixel* src, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 2) {
    const Pixel p = src[x];
    // Keeps the top five bits of each channel, without rounding: 0xFF8040 gives red 31, green 16
    // and blue 8, stored as 0x7E08.
    bmp::WriteU16(out, ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
  }
}

}  // namespace

BmpEncoder::BmpEncoder(const PixelBuffer& pixels, int bitsPerPixel) : pixels_(pixels), bits_(bitsPerPixel) {
  switch (bits_) {
    case 1:
    case 4:
    case 8:
      palette_ = CollectColours(pixels, std::size_t{1} << bits_);
      // An empty table for a picture that has pixels means too many colours. The switch to 24 bits
      // must come before the row size is computed from bits_.
      if (palette_.empty() && !pixels.Empty()) bits_ = 24;
      break;
    case 16:
    case 24:
    case 32:
      break;
    default:
      throw EInvalidGraphic(bmp_messages::kUnsupportedBitCount);
  }
  rowSize_ = static_cast<std::size_t>(bmp::RowBytes(pixels.Width(), static_cast<unsigned>(bits_)));
  // FileSize reads rowSize_ and palette_, so this test comes last. Passing it lets WriteHeader
  // narrow the sizes to 32 bits.
  if (FileSize() > std::numeric_limits<std::uint32_t>::max()) throw EInvalidGraphic(bmp_messages::kTooLarge);
}

std::size_t BmpEncoder::HeaderSize() const { return bmp::kFileHeaderSize + bmp::kInfoHeaderSize + palette_.size() * 4; }

std::uint64_t BmpEncoder::FileSize() const {
  if (pixels_.Empty()) return 0;
  // Widened before multiplying, so the product is computed in 64 bits.
  return HeaderSize() + static_cast<std::uint64_t>(rowSize_) * pixels_.Height();
}

void BmpEncoder::WriteHeader(std::uint8_t* out) const {
  // Clears the reserved words and every header field not set below.
  std::memset(out, 0, HeaderSize());
  namespace file = bmp::file_header;
  namespace info = bmp::info_header;
  out[file::kMagic] = 'B';
  out[file::kMagic + 1] = 'M';
  bmp::WriteU32(out + file::kFileSize, static_cast<std::uint32_t>(FileSize()));
  bmp::WriteU32(out + file::kPixelOffset, static_cast<std::uint32_t>(HeaderSize()));
  std::uint8_t* const header = out + bmp::kFileHeaderSize;
  bmp::WriteU32(header + info::kSize, bmp::kInfoHeaderSize);
  bmp::WriteU32(header + info::kWidth, static_cast<std::uint32_t>(pixels_.Width()));
  bmp::WriteU32(header + info::kHeight, static_cast<std::uint32_t>(pixels_.Height()));  // positive: bottom-up
  bmp::WriteU16(header + info::kPlanes, 1);
  bmp::WriteU16(header + info::kBitCount, static_cast<std::uint32_t>(bits_));
  bmp::WriteU32(header + info::kCompression, bmp::kRgb);
  bmp::WriteU32(header + info::kImageSize, static_cast<std::uint32_t>(rowSize_ * pixels_.Height()));
  // Densities stay 0: the picture has no known physical size.
  bmp::WriteU32(header + info::kColorsUsed, static_cast<std::uint32_t>(palette_.size()));
  std::uint8_t* entry = header + bmp::kInfoHeaderSize;
  for (const Pixel c : palette_) {
    bmp::WriteU32(entry, c);  // blue, green, red, 0
    entry += 4;
  }
}

// The position is returned without checking for a match, so the picture's colours must not change
// after the encoder is built.
std::uint8_t BmpEncoder::IndexOf(Pixel p) const {
  const auto at = std::lower_bound(palette_.begin(), palette_.end(), p & kRgbMask);
  return static_cast<std::uint8_t>(at - palette_.begin());
}

void BmpEncoder::WriteRow(int fileRow, std::uint8_t* out) const {
  const int width = pixels_.Width();
  const Pixel* src = pixels_.Row(pixels_.Height() - 1 - fileRow);
  // Bytes that hold pixels, before padding: 5 pixels at 24 bits use 15 of a 16-byte row, leaving
  // one byte to clear.
  const std::size_t used = (static_cast<std::size_t>(width) * bits_ + 7) / 8;
  std::memset(out + used, 0, rowSize_ - used);
  switch (bits_) {
    case 32:
      EncodeRow32(src, width, out);
      return;
    case 24:
      EncodeRow24(src, width, out);
      return;
    case 16:
      EncodeRow16(src, width, out);
      return;
    default:
      break;
  }
  // Indexed: pack indices most significant bits first.
  std::memset(out, 0, used);
  const int perByte = 8 / bits_;
  Pixel last = ~Pixel{0};
  unsigned index = 0;
  for (int x = 0; x < width; ++x) {
    if (src[x] != last) {
      last = src[x];
      index = IndexOf(last);
    }
    // At 4 bits, pixel 0 shifts by 4 and pixel 1 by 0; at 1 bit, pixel 9 lands in byte 1, shifted
    // by 6.
    const int shift = 8 - bits_ * (x % perByte + 1);
    out[x / perByte] |= static_cast<std::uint8_t>(index << shift);
  }
}

std::vector<std::uint8_t> EncodeBmp(const PixelBuffer& pixels, int bitsPerPixel) {
  const BmpEncoder encoder(pixels, bitsPerPixel);
  std::vector<std::uint8_t> file(encoder.FileSize());
  if (file.empty()) return file;
  encoder.WriteHeader(file.data());
  std::uint8_t* row = file.data() + encoder.HeaderSize();
  for (int y = 0; y < encoder.RowCount(); ++y, row += encoder.RowSize()) encoder.WriteRow(y, row);
  return file;
}

void StreamBmp(const BmpEncoder& encoder, const std::function<void(std::span<const std::uint8_t>)>& write) {
  if (encoder.FileSize() == 0) return;
  // Room for the header or for any one row, so a row fits whenever the buffer has just been
  // emptied.
  const std::size_t capacity = std::max({kStreamBufferSize, encoder.HeaderSize(), encoder.RowSize()});
  // Left uninitialised because WriteHeader and WriteRow fill every byte of their ranges, padding
  // included.
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  encoder.WriteHeader(buffer.get());
  std::size_t filled = encoder.HeaderSize();
  for (int y = 0; y < encoder.RowCount(); ++y) {
    if (filled + encoder.RowSize() > capacity) {
      // The buffer is refilled after this call, so write must finish with the bytes before it
      // returns.
      write(std::span<const std::uint8_t>(buffer.get(), filled));
      filled = 0;
    }
    encoder.WriteRow(y, buffer.get() + filled);
    filled += encoder.RowSize();
  }
  // Sends what remains, at least the last row; a small picture goes out here in one piece, header
  // included.
  write(std::span<const std::uint8_t>(buffer.get(), filled));
}
