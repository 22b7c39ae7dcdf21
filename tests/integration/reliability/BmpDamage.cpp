/*
 * Turns a valid BMP into a damaged one by editing a copy of its bytes, and records in words what
 * was done. Damaged picks one of four helpers by kind; they change the copy in place and draw
 * their choices from the caller's generator. Because that generator's state carries over from call
 * to call, a file depends on the seed and on all draws before it, so adding, dropping or
 * reordering a draw changes the files that follow. The helpers rely on the bytes not being empty,
 * which Damaged checks first.
 */
#include "BmpDamage.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Yields 0 when the four bytes do not all lie within the file. The top byte is widened before the
// shift because a byte promotes to int, where a value of 0x80 or more shifted by 24 would reach
// the sign bit.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& file, std::size_t at) {
  if (at + 4 > file.size()) return 0;
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// Bytes that would land past the end are dropped, so the file never grows.
void WriteLittleEndian(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes && at + i < file.size(); ++i)
    file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// End of the headers: file header, information header, and a colour table or masks up to the
// pixel data (whatever the file says, kept within the file).
std::size_t HeaderEnd(const std::vector<std::uint8_t>& file) {
  const std::size_t pixels = ReadU32(file, 10);
  const std::size_t info = kFileHeaderSize + ReadU32(file, kFileHeaderSize);
  // The file must hold at least 14 bytes, since std::clamp needs its low bound no higher than its
  // high one. With a pixel offset of 54 and a 40-byte information header both candidates are 54;
  // an offset past the end gives file.size(), meaning no pixel data.
  return std::clamp<std::size_t>(std::max(pixels, info), kFileHeaderSize, file.size());
}

std::string Hex(std::uint32_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
  return out;
}

void FlipHeaderBytes(DamagedFile& out, DamageRandom& random) {
  // The cap of 138 keeps the flips near the front when the pixel offset is large or damaged.
  const std::size_t end = std::min<std::size_t>(HeaderEnd(out.bytes), 14 + 124);
  const std::size_t flips = 1 + random.Below(4);
  out.what = "header bytes flipped at";
  for (std::size_t i = 0; i < flips; ++i) {
    const std::size_t at = random.Below(end);
    // XOR with 1 to 255 never leaves the byte as it was, though a later flip may hit the same
    // place again.
    out.bytes[at] ^= static_cast<std::uint8_t>(1 + random.Below(255));
    out.what.append(" ").append(std::to_string(at));
  }
}

void SetAbsurdField(DamagedFile& out, DamageRandom& random) {
  struct Field {
    std::size_t offset, bytes;
    const char* name;
  };
  // Fields of the file header and of the 40-byte information header (in a 12-byte core
  // header the same offsets hit its size, planes and depth fields).
  static const Field fields[] = {
      {2, 4, "file size"},   {10, 4, "pixel offset"}, {14, 4, "header size"},          {18, 4, "width"},
      {22, 4, "height"},     {26, 2, "planes"},       {28, 2, "bits per pixel"},       {30, 4, "compression"},
      {34, 4, "image size"}, {46, 4, "colours used"}, {54, 4, "first mask or colour"},
  };
  const auto size = static_cast<std::uint32_t>(out.bytes.size());
  // The values around size are one off the file's real length. A two-byte field takes only the low
  // half, so 0x10000 stores 0 in planes while the message still shows 0x00010000.
  const std::uint32_t values[] = {0,     1,     0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFu, 0x10000u,
                                  32768, 32769, size,        size + 1,    size - 1,    16384,   0xFFFFFFF0u};
  const Field& field = fields[random.Below(std::size(fields))];
  const std::uint32_t value = values[random.Below(std::size(values))];
  WriteLittleEndian(out.bytes, field.offset, value, field.bytes);
  out.what = std::string(field.name) + " set to " + Hex(value);
}

void CutShort(DamagedFile& out, DamageRandom& random) {
  const std::size_t size = out.bytes.size();
  const std::size_t offset = ReadU32(out.bytes, 10);
  const std::size_t interesting[] = {0,  1,  2,  13,         14,     15,         17,       18,      30,
                                     53, 54, 55, offset - 1, offset, offset + 1, size - 1, size / 2};
  // Half of the cuts fall on or next to a header boundary, the pixel offset, the file's end or its
  // middle; the others fall anywhere.
  std::size_t length = random.Below(2) ? interesting[random.Below(std::size(interesting))] : random.Below(size);
  // Takes at least one byte off. It also catches offset - 1 when the offset is 0, which wraps to
  // the largest size_t.
  length = std::min(length, size - 1);
  out.bytes.resize(length);
  out.what = std::string("cut to ")
                 .append(std::to_string(length))
                 .append(" of ")
                 .append(std::to_string(size))
                 .append(" bytes");
}

// Flips pixel bytes and writes run-length escapes (end of line, end of picture, a delta, an
// absolute run, a long run) at random places of the data.
void DamagePixelData(DamagedFile& out, DamageRandom& random) {
  const std::size_t start = HeaderEnd(out.bytes);
  // Without pixel data span would be 0, and Below(0) would divide by zero.
  if (start >= out.bytes.size()) return FlipHeaderBytes(out, random);
  const std::size_t span = out.bytes.size() - start;
  const std::size_t edits = 1 + random.Below(8);
  out.what = "pixel data damaged at";
  for (std::size_t i = 0; i < edits; ++i) {
    const std::size_t at = start + random.Below(span);
    out.what.append(" ").append(std::to_string(at));
    switch (random.Below(3)) {
      case 0:
        out.bytes[at] ^= static_cast<std::uint8_t>(1 + random.Below(255));
        break;
      case 1: {
        // In run-length data a first byte of 0 starts an escape and any other is a repeat count:
        // {0, 2, 255, 255} moves 255 right and 255 rows on, {255, 7} repeats the value 7 255
        // times.
        static const std::uint8_t escapes[][4] = {{0, 0, 0, 0},   {0, 1, 0, 0},   {0, 2, 255, 255},
                                                  {0, 255, 1, 2}, {255, 7, 0, 3}, {0, 3, 0, 1}};
        const auto& escape = escapes[random.Below(std::size(escapes))];
        // An escape that starts in the last three bytes is cut off at the file's end.
        for (std::size_t k = 0; k < 4 && at + k < out.bytes.size(); ++k) out.bytes[at + k] = escape[k];
        break;
      }
      default:
        out.bytes[at] = static_cast<std::uint8_t>(random.Next());
        break;
    }
  }
}

}  // namespace

std::uint64_t DamageRandom::Next() {
  // The unsigned arithmetic wraps modulo 2^64 by design, and the odd step takes the state through
  // all 2^64 values before it repeats.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

DamagedFile Damaged(const std::vector<std::uint8_t>& file, Damage kind, DamageRandom& random) {
  DamagedFile out{file, {}};
  // An empty file comes back unchanged with an empty description, as there is no byte to pick and
  // size - 1 would wrap.
  if (out.bytes.empty()) return out;
  switch (kind) {
    case Damage::HeaderBytes:
      FlipHeaderBytes(out, random);
      break;
    case Damage::AbsurdField:
      SetAbsurdField(out, random);
      break;
    case Damage::CutShort:
      CutShort(out, random);
      break;
    case Damage::PixelData:
    case Damage::Count:
      DamagePixelData(out, random);
      break;
  }
  return out;
}
