// Row decoding where the reader writes pixels in steps wider than one: 24-bit rows through
// every version of their conversion the processor runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/bmp/BmpRows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BmpBgrRows, TheVectorVersionIsTestedWhereTheProcessorHasIt) {
  std::vector<std::string> names;
  for (const BgrRowVersion& v : BgrRowVersions()) names.push_back(v.name);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "portable");
  EXPECT_EQ(FastestBgrRowExpander(), BgrRowVersions().back().expand);
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    EXPECT_NE(std::find(names.begin(), names.end(), "avx2"), names.end());
  }
#endif
}

// Widths around the vector steps (8 and 16 pixels) and the portable step (4), at every
// alignment of the row's bytes. Each row ends where its buffer does, so that AddressSanitizer
// reports any byte read past it, and a guard pixel after the row must stay as it was.
TEST(BmpBgrRows, EveryVersionGivesThePixelsOfTheBytes) {
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 15, 16, 17, 23, 24, 25, 31, 32, 33, 47, 48, 49, 127};
  constexpr Pixel kGuard = 0x12345678;
  std::uint32_t state = 99;
  for (const BgrRowVersion& version : BgrRowVersions()) {
    for (const int width : widths) {
      for (std::size_t misalign = 0; misalign < 4; ++misalign) {
        SCOPED_TRACE(std::string(version.name) + ", width " + std::to_string(width) + ", bytes from offset " +
                     std::to_string(misalign));
        Bytes bytes(misalign + 3 * static_cast<std::size_t>(width));
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
        const std::uint8_t* src = bytes.data() + misalign;
        std::vector<Pixel> row(static_cast<std::size_t>(width) + 1, kGuard);
        version.expand(src, row.data(), width);
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* bgr = src + 3 * x;
          ASSERT_EQ(row[x], RgbPixel(bgr[2], bgr[1], bgr[0])) << "at " << x;
        }
        EXPECT_EQ(row[width], kGuard);
      }
    }
  }
}

}  // namespace
