// Decoding of BMP files, read front to back through a window so that a file on disk is never
// held whole in memory: the headers first, each only as far as it goes, then the pixel rows as
// they come. Every size and offset the file states is checked against the file's length before
// it is used, and the picture's size against the reader's limits before anything is allocated.
// A stream, whose length shows only at its end, is taken to be as long as its headers state,
// and no more of it is read.
#include "graphics/bmp/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "base/ByteWindow.h"
#include "base/Exception.h"
#include "base/FileMessages.h"
#include "graphics/bmp/BmpFormat.h"
#include "graphics/bmp/BmpMessages.h"
#include "graphics/bmp/BmpRows.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

using namespace bmp_messages;
// A run-length stream of n bytes (to the end of the file) is taken to describe at most
// n * kMaxRlePixelsPerByte pixels: runs set at most 255 pixels per two bytes, and the margin
// above that leaves room for skipped pixels (deltas, early line ends). This keeps a few bytes
// from making the reader allocate a huge picture.
constexpr std::int64_t kMaxRlePixelsPerByte = 256;

[[noreturn]] void ThrowReadError() { throw EReadError(file_messages::kReadError); }
[[noreturn]] void ThrowInvalid(const char* message) { throw EInvalidGraphic(message); }

struct Header {
  std::uint32_t size = 0;  // bytes of the information header
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  unsigned planes = 1;
  unsigned bitsPerPixel = 0;
  std::uint32_t compression = bmp::kRgb;
  std::uint32_t colorsUsed = 0;
  bool masksInHeader = false;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
};

bool IsKnownHeaderSize(std::uint32_t size) {
  switch (size) {
    case 12:   // OS/2 1.x core header
    case 16:   // OS/2 2.x, shortened
    case 40:   // BITMAPINFOHEADER
    case 52:   // with red, green and blue masks
    case 56:   // with an alpha mask too
    case 64:   // OS/2 2.x
    case 108:  // version 4
    case 124:  // version 5
      return true;
    default:
      return false;
  }
}

bool IsOs2V2(std::uint32_t size) { return size == 16 || size == 64; }

// Reads the information header's size first, and only a header of a known size after it.
Header ReadHeader(ByteWindow& in) {
  const Bytes sizeField = in.Get(0, bmp::kFileHeaderSize + 4);
  if (sizeField.size() < bmp::kFileHeaderSize + 4) ThrowReadError();
  Header h;
  h.size = bmp::ReadU32(sizeField.data() + bmp::kFileHeaderSize + bmp::info_header::kSize);
  if (!IsKnownHeaderSize(h.size)) ThrowInvalid(kUnsupportedHeaderSize);
  const Bytes file = in.Get(0, bmp::kFileHeaderSize + h.size);
  if (file.size() < bmp::kFileHeaderSize + h.size) ThrowReadError();
  const std::uint8_t* p = file.data() + bmp::kFileHeaderSize;
  if (h.size == bmp::kCoreHeaderSize) {
    namespace core = bmp::core_header;
    h.width = bmp::ReadU16(p + core::kWidth);
    h.height = bmp::ReadU16(p + core::kHeight);
    h.planes = bmp::ReadU16(p + core::kPlanes);
    h.bitsPerPixel = bmp::ReadU16(p + core::kBitCount);
    return h;
  }
  // Shortened headers leave the fields they lack at zero.
  namespace info = bmp::info_header;
  std::array<std::uint8_t, 124> header{};
  std::memcpy(header.data(), p, h.size);
  h.width = bmp::ReadI32(&header[info::kWidth]);
  const std::int64_t height = bmp::ReadI32(&header[info::kHeight]);
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;
  h.planes = bmp::ReadU16(&header[info::kPlanes]);
  h.bitsPerPixel = bmp::ReadU16(&header[info::kBitCount]);
  h.compression = bmp::ReadU32(&header[info::kCompression]);
  // The image size and the densities are not read: they say nothing about the pixels, and
  // writers fill them carelessly. The pixel data runs from its offset to the end of the file.
  h.colorsUsed = bmp::ReadU32(&header[info::kColorsUsed]);
  h.masksInHeader = h.size >= info::kMasks + 12 && !IsOs2V2(h.size);
  if (h.masksInHeader)
    for (std::size_t i = 0; i < 3; ++i) h.masks[i] = bmp::ReadU32(&header[info::kMasks + 4 * i]);
  return h;
}

bool IsRle(const Header& h) { return h.compression == bmp::kRle8 || h.compression == bmp::kRle4; }
bool HasBitFields(const Header& h) { return h.compression == bmp::kBitFields || h.compression == bmp::kAlphaBitFields; }

bool IsKnownCompression(const Header& h) {
  switch (h.compression) {
    case bmp::kRgb:
    case bmp::kRle8:
    case bmp::kRle4:
      return true;
    case bmp::kBitFields:
    case bmp::kAlphaBitFields:
      return !IsOs2V2(h.size);  // OS/2 2.x headers use these codes for Huffman and RLE24
    default:
      return false;
  }
}

void CheckHeader(const Header& h) {
  if (h.planes != 1) ThrowInvalid(kNotValid);
  if (!IsKnownCompression(h)) ThrowInvalid(kUnsupportedCompression);
  switch (h.bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      ThrowInvalid(kUnsupportedBitCount);
  }
  const bool bitsFit = h.compression == bmp::kRle8   ? h.bitsPerPixel == 8
                       : h.compression == bmp::kRle4 ? h.bitsPerPixel == 4
                       : HasBitFields(h)             ? h.bitsPerPixel == 16 || h.bitsPerPixel == 32
                                                     : true;
  if (!bitsFit) ThrowInvalid(kNotValid);
  if (h.width <= 0) ThrowInvalid(kInvalidWidth);
  if (h.height == 0) ThrowInvalid(kInvalidHeight);
  if (h.topDown && IsRle(h)) ThrowInvalid(kNotValid);  // run-length pictures are bottom-up
  if (h.width > kMaxBmpSide || h.height > kMaxBmpSide || h.width * h.height > kMaxBmpPixels) ThrowInvalid(kTooLarge);
}

// Converts one colour channel given by its bit mask to 8 bits, scaling to the nearest level.
class ChannelScale {
 public:
  explicit ChannelScale(std::uint32_t mask) {
    if (mask == 0) {  // a missing channel reads as 0
      levels_.assign(1, 0);
      return;
    }
    const int bits = std::popcount(mask);
    mask_ = mask;
    shift_ = std::countr_zero(mask);
    max_ = static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1);
    if (bits > kTableBits) return;
    levels_.resize(max_ + 1);
    for (std::uint32_t v = 0; v <= max_; ++v) levels_[v] = Scale(v);
  }
  std::uint32_t operator()(std::uint32_t value) const {
    const std::uint32_t v = (value & mask_) >> shift_;
    return levels_.empty() ? Scale(v) : levels_[v];
  }

 private:
  static constexpr int kTableBits = 16;
  std::uint8_t Scale(std::uint32_t v) const {
    return static_cast<std::uint8_t>((v * std::uint64_t{255} + max_ / 2) / max_);
  }

  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 1;
  std::vector<std::uint8_t> levels_;  // empty for channels too wide for a table
};

bool IsContiguous(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t m = mask >> std::countr_zero(mask);
  return (m & (m + 1)) == 0;
}

// The colour masks and where the colour table starts (right after the masks when they
// follow a 40-byte header).
struct Masks {
  std::array<std::uint32_t, 3> rgb{};
  std::size_t tableStart = 0;
};

Masks ReadMasks(ByteWindow& in, const Header& h) {
  Masks m;
  m.tableStart = bmp::kFileHeaderSize + h.size;
  if (h.bitsPerPixel == 16)
    m.rgb = {0x7C00, 0x03E0, 0x001F};
  else if (h.bitsPerPixel == 32)
    m.rgb = {0xFF0000, 0x00FF00, 0x0000FF};
  if (!HasBitFields(h)) return m;
  if (h.masksInHeader) {
    m.rgb = h.masks;
  } else {
    const std::size_t bytes = h.compression == bmp::kAlphaBitFields ? 16 : 12;
    const Bytes file = in.Get(0, m.tableStart + bytes);
    if (file.size() < m.tableStart + bytes) ThrowReadError();
    for (int i = 0; i < 3; ++i) m.rgb[i] = bmp::ReadU32(file.data() + m.tableStart + 4 * i);
    m.tableStart += bytes;
  }
  const std::uint32_t fits = h.bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (const std::uint32_t mask : m.rgb)
    if (!IsContiguous(mask) || (mask & ~fits) != 0) ThrowInvalid(kMasksNotValid);
  return m;
}

// Maps a colour index to its pixel. Indices past the table map to 0, which no real pixel
// is (real pixels have alpha 0xFF), so a decoded row shows a bad index by a 0 top byte.
struct Palette {
  std::array<Pixel, 256> lut{};
  unsigned size = 0;
  bool complete = false;  // every index the bit count allows has an entry
};

// The colour table as the headers state it. Its entries past those the bit count can index
// are not read, but the file must hold them.
struct ColourTable {
  std::size_t start = 0;
  std::uint64_t entries = 0;
  std::size_t entryBytes = 4;
  std::uint64_t End() const { return start + entries * entryBytes; }
};

std::uint64_t IndexCount(const Header& h) { return h.bitsPerPixel <= 8 ? std::uint64_t{1} << h.bitsPerPixel : 0; }

ColourTable StatedTable(const Header& h, std::size_t tableStart, std::uint32_t pixelOffset) {
  ColourTable table{
      .start = tableStart, .entries = h.colorsUsed, .entryBytes = h.size == bmp::kCoreHeaderSize ? 3u : 4u};
  if (table.entries == 0) {
    table.entries = IndexCount(h);
    // An implied table may be cut short by the pixel data (old OS/2 files do this).
    if (pixelOffset >= tableStart)
      table.entries = std::min<std::uint64_t>(table.entries, (pixelOffset - tableStart) / table.entryBytes);
  }
  return table;
}

// fileSize is the whole file's length, which must hold as many entries as the header claims.
Palette ReadPalette(ByteWindow& in, std::uint64_t fileSize, const Header& h, const ColourTable& table) {
  if (table.End() > fileSize) ThrowReadError();
  Palette pal;
  pal.size = static_cast<unsigned>(std::min(table.entries, IndexCount(h)));
  pal.complete = pal.size == IndexCount(h);
  const std::size_t end = table.start + pal.size * table.entryBytes;
  const Bytes head = in.Get(0, end);
  if (head.size() < end) ThrowReadError();  // the file became shorter, or the stream ended
  const std::uint8_t* e = head.data() + table.start;
  for (unsigned i = 0; i < pal.size; ++i, e += table.entryBytes) pal.lut[i] = RgbPixel(e[2], e[1], e[0]);
  return pal;
}

void CheckRowIndices(const Pixel* row, int width) {
  Pixel bad = 0;
  for (int x = 0; x < width; ++x) bad |= ~row[x] & 0xFF000000u;
  if (bad != 0) ThrowInvalid(kIndexPastTable);
}

// Rows of 1, 2 or 4 bits per pixel, most significant bits first.
template <unsigned Bits>
void DecodePackedRow(const std::uint8_t* src, Pixel* dst, int width, const Palette& pal) {
  constexpr unsigned kPerByte = 8 / Bits;
  constexpr unsigned kMask = (1u << Bits) - 1;
  const int whole = width / static_cast<int>(kPerByte);
  for (int i = 0; i < whole; ++i, dst += kPerByte) {
    const unsigned byte = src[i];
    for (unsigned k = 0; k < kPerByte; ++k) dst[k] = pal.lut[(byte >> (8 - Bits * (k + 1))) & kMask];
  }
  const unsigned rest = static_cast<unsigned>(width) % kPerByte;
  for (unsigned k = 0; k < rest; ++k) dst[k] = pal.lut[(src[whole] >> (8 - Bits * (k + 1))) & kMask];
}

void DecodeIndexedRow8(const std::uint8_t* src, Pixel* dst, int width, const Palette& pal) {
  for (int x = 0; x < width; ++x) dst[x] = pal.lut[src[x]];
}

// Blue, green, red and an ignored byte: the pixel word itself with its alpha set.
void DecodeRow32(const std::uint8_t* src, Pixel* dst, int width) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t word;
    std::memcpy(&word, src + 4 * x, sizeof word);
    dst[x] = word | 0xFF000000u;
  }
}

struct FieldDecoder {
  ChannelScale red, green, blue;
  explicit FieldDecoder(const std::array<std::uint32_t, 3>& masks) : red(masks[0]), green(masks[1]), blue(masks[2]) {}
  Pixel operator()(std::uint32_t v) const { return 0xFF000000u | (red(v) << 16) | (green(v) << 8) | blue(v); }
};

void DecodeRow16(const std::uint8_t* src, Pixel* dst, int width, const FieldDecoder& fields) {
  for (int x = 0; x < width; ++x, src += 2) dst[x] = fields(bmp::ReadU16(src));
}

void DecodeRow32Fields(const std::uint8_t* src, Pixel* dst, int width, const FieldDecoder& fields) {
  for (int x = 0; x < width; ++x, src += 4) dst[x] = fields(bmp::ReadU32(src));
}

// Bytes of a row without its padding, which the last row may lack.
std::uint64_t UnpaddedRowBytes(const Header& h) {
  return (static_cast<std::uint64_t>(h.width) * h.bitsPerPixel + 7) / 8;
}

// Bytes of uncompressed pixel data, its last row's padding left out.
std::uint64_t UncompressedBytes(const Header& h) {
  return bmp::RowBytes(h.width, h.bitsPerPixel) * (h.height - 1) + UnpaddedRowBytes(h);
}

// The most bytes run-length data of a picture this size takes when each code moves on by a
// pixel at least: 4 a pixel (a delta of one pixel is the dearest way to pass one), for the
// picture's pixels and 3 more past each row's end (writers pad rows to 4 pixels), 2 for each
// end of line and 2 for the end of the picture.
std::uint64_t MaxRleBytes(const Header& h) {
  return static_cast<std::uint64_t>(h.height) * (static_cast<std::uint64_t>(h.width + 3) * 4 + 2) + 2;
}

// How long a stream is taken to be: as long as its headers state, to the end of its colour
// table or of its pixel data, whichever is later. Run-length data, whose length no field
// gives reliably (writers fill the image size carelessly), is read up to the stream's end,
// but no further than the most a picture of its size takes. A stream stating more than the
// reader takes from any file cannot be read whole: it is refused as a file shorter than its
// headers say, before its pixels are read.
std::uint64_t StatedStreamLength(const Header& h, const ColourTable& table, std::uint32_t pixelOffset) {
  constexpr auto kMaxBytes = static_cast<std::uint64_t>(kMaxBmpFileBytes);
  const std::uint64_t needed = std::max(table.End(), pixelOffset + (IsRle(h) ? 0 : UncompressedBytes(h)));
  if (needed > kMaxBytes) ThrowReadError();
  return IsRle(h) ? std::max(needed, std::min(pixelOffset + MaxRleBytes(h), kMaxBytes)) : needed;
}

// What is left of a stream once its pixels are decoded. It must reach the end of the colour
// table its headers state, as a file must. Then it is read on to the length its file header
// gives (at most the reader's limit), so that a program writing the file into a pipe is not
// cut off before its last bytes; a stream that ends sooner is no fault. readEnd is where the
// decoder's reads ended.
void FinishStream(ByteWindow& in, const ColourTable& table, std::uint64_t statedLength, std::uint64_t readEnd) {
  if (table.End() > readEnd) {
    if (in.Get(table.End() - 1, 1).empty()) ThrowReadError();
    readEnd = table.End();
  }
  const std::uint64_t length = std::min(statedLength, static_cast<std::uint64_t>(kMaxBmpFileBytes));
  if (length > readEnd) in.Get(length - 1, 1);
}

// Rows are decoded in the order the file holds them, each as soon as its bytes are in.
void DecodeUncompressed(ByteWindow& in, std::uint64_t pixelOffset, const Header& h, const Masks& masks,
                        const Palette& pal, PixelBuffer& out) {
  const int width = out.Width();
  const int height = out.Height();
  const std::uint64_t stride = bmp::RowBytes(width, h.bitsPerPixel);
  const std::uint64_t lastRow = UnpaddedRowBytes(h);

  const bool plain32 = h.bitsPerPixel == 32 && masks.rgb == std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
  const FieldDecoder fields(masks.rgb);  // all-zero masks for the depths that have none
  const bool checkIndices = h.bitsPerPixel <= 8 && !pal.complete;
  const BgrRowExpander expandBgr = FastestBgrRowExpander();
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    const std::size_t bytes = fileRow + 1 < height ? stride : lastRow;
    const Bytes row = in.Get(pixelOffset + stride * static_cast<std::uint64_t>(fileRow), bytes);
    if (row.size() < bytes) ThrowReadError();  // the file became shorter while it was read
    const std::uint8_t* src = row.data();
    Pixel* dst = out.Row(h.topDown ? fileRow : height - 1 - fileRow);
    switch (h.bitsPerPixel) {
      case 1:
        DecodePackedRow<1>(src, dst, width, pal);
        break;
      case 2:
        DecodePackedRow<2>(src, dst, width, pal);
        break;
      case 4:
        DecodePackedRow<4>(src, dst, width, pal);
        break;
      case 8:
        DecodeIndexedRow8(src, dst, width, pal);
        break;
      case 16:
        DecodeRow16(src, dst, width, fields);
        break;
      case 24:
        expandBgr(src, dst, width);
        break;
      default:
        if (plain32)
          DecodeRow32(src, dst, width);
        else
          DecodeRow32Fields(src, dst, width, fields);
    }
    if (checkIndices) CheckRowIndices(dst, width);
  }
}

// Sets count pixels from dst on to value; room pixels from dst on lie in the row. A run of up
// to 64 pixels with that much room is written as 16 pixels, and 48 more when it is longer than
// 16. Writing past its end is harmless: rows are decoded left to right, and every pixel after
// a run is written again (by what follows it, or as a skipped pixel). Two fixed sizes spare
// the branches of an exact fill, which counts that change from run to run make mispredicted.
void WriteRun(Pixel* dst, std::size_t count, std::size_t room, Pixel value) {
  if (count <= 64 && room >= 64) {
    std::fill_n(dst, 16, value);
    if (count > 16) std::fill_n(dst + 16, 48, value);
    return;
  }
  std::fill_n(dst, count, value);
}

// RLE8 and RLE4. Pixels the stream skips (deltas, early ends of lines or of the picture)
// take the table's first colour. Pixels a run puts past the end of its row are dropped:
// writers pad each row's runs (ImageMagick to a multiple of 4 pixels), and the position
// stays at the row's end until the next end of line or delta. Only the indices of pixels
// that land in the picture are checked against the table.
void DecodeRle(Bytes data, unsigned bits, const Palette& pal, PixelBuffer& out) {
  const std::int64_t width = out.Width();
  const std::int64_t height = out.Height();
  const auto colour = [&](unsigned index) {
    if (index >= pal.size) ThrowInvalid(kIndexPastTable);
    return pal.lut[index];
  };
  std::int64_t x = 0;  // never past the row's end
  std::int64_t y = 0;  // counted from the bottom row
  const auto rowAt = [&](std::int64_t fromBottom) { return out.Row(static_cast<int>(height - 1 - fromBottom)); };
  // Moves on to (toX, toY), giving the pixels passed over the table's first colour, so that
  // every pixel is written once.
  const Pixel skipped = pal.size > 0 ? pal.lut[0] : RgbPixel(0, 0, 0);
  const auto skipTo = [&](std::int64_t toX, std::int64_t toY) {
    for (; y < toY && y < height; ++y, x = 0) std::fill(rowAt(y) + x, rowAt(y) + width, skipped);
    if (y < height) std::fill(rowAt(y) + x, rowAt(y) + toX, skipped);
    x = toX;
    y = toY;
  };
  // How many of a run's pixels land in the row from x on.
  const auto inRow = [&](unsigned count) { return static_cast<unsigned>(std::min<std::int64_t>(count, width - x)); };
  std::size_t i = 0;
  const std::size_t n = data.size();
  for (;;) {
    if (i + 2 > n) {
      if (y >= height) return;  // every row was ended; only the end-of-picture code is missing
      ThrowReadError();
    }
    const unsigned count = data[i];
    const unsigned value = data[i + 1];
    i += 2;
    if (count > 0) {  // a run of one index (RLE8) or two alternating ones (RLE4)
      if (y >= height) ThrowInvalid(kOutsidePicture);
      const unsigned shown = inRow(count);
      Pixel* dst = rowAt(y) + x;
      if (bits == 8) {
        if (shown > 0) WriteRun(dst, shown, static_cast<std::size_t>(width - x), colour(value));
      } else {
        const Pixel pair[2] = {shown > 0 ? colour(value >> 4) : 0, shown > 1 ? colour(value & 0x0F) : 0};
        for (unsigned k = 0; k < shown; ++k) dst[k] = pair[k & 1];
      }
      x += shown;
    } else if (value == 0) {  // end of line
      skipTo(0, y + 1);
    } else if (value == 1) {  // end of picture
      skipTo(0, height);
      return;
    } else if (value == 2) {  // delta
      if (i + 2 > n) ThrowReadError();
      const std::int64_t toX = x + data[i];
      const std::int64_t toY = y + data[i + 1];
      i += 2;
      if (toX > width || toY > height) ThrowInvalid(kOutsidePicture);
      skipTo(toX, toY);
    } else {  // a literal run of `value` indices, padded to a whole number of 16-bit words
      const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
      if (i + bytes > n) ThrowReadError();
      if (y >= height) ThrowInvalid(kOutsidePicture);
      const unsigned shown = inRow(value);
      Pixel* dst = rowAt(y) + x;
      const std::uint8_t* src = data.data() + i;
      if (bits == 8) {
        for (unsigned k = 0; k < shown; ++k) dst[k] = colour(src[k]);
      } else {
        for (unsigned k = 0; k < shown; ++k) dst[k] = colour((k & 1) ? src[k / 2] & 0x0F : src[k / 2] >> 4);
      }
      x += shown;
      i += (bytes + 1) & ~std::size_t{1};
    }
  }
}

}  // namespace

DecodedBmp DecodeBmp(ByteWindow& in) {
  if (in.Size() == 0) return {};
  // The file header and the information header's size, then the information header alone: a
  // file that does not start as a BMP is refused after those bytes, however long it goes on.
  const Bytes start = in.Get(0, bmp::kFileHeaderSize + 4);
  if (start.empty() && !in.SizeKnown()) return {};  // a stream that ends at once: a zero-byte file
  if (start.size() < bmp::kFileHeaderSize) ThrowReadError();
  if (start[bmp::file_header::kMagic] != 'B' || start[bmp::file_header::kMagic + 1] != 'M') ThrowInvalid(kNotValid);
  const std::uint32_t pixelOffset = bmp::ReadU32(start.data() + bmp::file_header::kPixelOffset);
  // The file-size field does not bound the data, the file's real length does; only a stream
  // is read on to it, once its pixels are in (see FinishStream).
  const std::uint32_t statedLength = bmp::ReadU32(start.data() + bmp::file_header::kFileSize);
  const Header h = ReadHeader(in);
  CheckHeader(h);

  const Masks masks = ReadMasks(in, h);
  const ColourTable table = StatedTable(h, masks.tableStart, pixelOffset);
  const std::uint64_t fileSize = in.SizeKnown() ? in.Size() : StatedStreamLength(h, table, pixelOffset);
  const Palette pal = ReadPalette(in, fileSize, h, table);
  if (pixelOffset < masks.tableStart) ThrowInvalid(kNotValid);
  if (pixelOffset > fileSize) ThrowReadError();
  const std::uint64_t dataSize = fileSize - pixelOffset;

  DecodedBmp result;
  result.bitsPerPixel = static_cast<int>(h.bitsPerPixel);
  std::uint64_t readEnd = pixelOffset;
  if (IsRle(h)) {
    // The whole compressed stream at once: it is far smaller than the pixels.
    const Bytes data = in.Get(pixelOffset, static_cast<std::size_t>(dataSize));
    if (h.width * h.height > static_cast<std::int64_t>(data.size()) * kMaxRlePixelsPerByte) ThrowReadError();
    result.pixels = PixelBuffer(static_cast<int>(h.width), static_cast<int>(h.height));
    DecodeRle(data, h.bitsPerPixel, pal, result.pixels);
    readEnd += data.size();
  } else {
    if (UncompressedBytes(h) > dataSize) ThrowReadError();
    result.pixels = PixelBuffer(static_cast<int>(h.width), static_cast<int>(h.height));
    DecodeUncompressed(in, pixelOffset, h, masks, pal, result.pixels);
    readEnd += UncompressedBytes(h);
  }
  if (!in.SizeKnown()) FinishStream(in, table, statedLength, readEnd);
  return result;
}

DecodedBmp DecodeBmp(std::span<const std::uint8_t> file) {
  MemoryWindow window(file);
  return DecodeBmp(window);
}
