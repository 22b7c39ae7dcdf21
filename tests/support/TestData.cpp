/*
 * The pictures and bytes come from a small generator worked out in 32-bit unsigned arithmetic, so
 * a seed gives the same data on every platform and a failure can be repeated. The comparison
 * reports in text, which a test can print as it stands.
 */
#include "TestData.h"

#include <sstream>

PixelBuffer SolidPicture(int width, int height, Pixel colour) {
  PixelBuffer p(width, height);
  FillPixels(p, p.Bounds(), colour);
  return p;
}

PixelBuffer NumberedPicture(int width, int height, std::uint32_t seed) {
  PixelBuffer p(width, height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    Pixel* row = p.Row(y);
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits become the colour under a full alpha, because the low bits of such a
      // generator repeat after short cycles.
      const Pixel colour = 0xFF000000u | (state >> 8);
      row[x] = colour == 0xFFFFFFFFu ? 0xFFFFFFFEu : colour;
    }
  }
  return p;
}

PixelBuffer NumberedPictureWithWhite(int width, int height, std::uint32_t seed) {
  PixelBuffer p = NumberedPicture(width, height, seed);
  const Pixel white = PixelFromColor(clWhite);
  for (int y = 0; y < height; ++y) {
    Pixel* row = p.Row(y);
    // With seed 0 the scattered whites fall at x = 0, 5, 10 in row 0 and at 1, 6, 11 in row 1.
    for (int x = 0; x < width; ++x)
      if ((x * 7 + y * 3 + static_cast<int>(seed)) % 5 == 0 || x == width / 3 || y == height / 2) row[x] = white;
  }
  return p;
}

std::string PictureDifference(const PixelBuffer& got, const PixelBuffer& want) {
  std::ostringstream out;
  if (got.Width() != want.Width() || got.Height() != want.Height()) {
    out << "size " << got.Width() << "x" << got.Height() << ", want " << want.Width() << "x" << want.Height();
    return out.str();
  }
  long differing = 0;
  for (int y = 0; y < want.Height(); ++y) {
    const Pixel* g = got.Row(y);
    const Pixel* w = want.Row(y);
    for (int x = 0; x < want.Width(); ++x) {
      // The exclusive or leaves only differing bits, and the mask drops those of alpha.
      if (((g[x] ^ w[x]) & 0x00FFFFFFu) == 0) continue;
      if (differing++ == 0)
        out << "first at (" << x << ", " << y << "): " << std::hex << (g[x] & 0xFFFFFFu) << ", want "
            << (w[x] & 0xFFFFFFu) << std::dec;
    }
  }
  if (differing == 0) return "";
  // The total is known only now, so it is put in front of the text kept from the first difference.
  return std::to_string(differing) + " pixels differ, " + out.str();
}

std::vector<std::uint8_t> NumberedBytes(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}
