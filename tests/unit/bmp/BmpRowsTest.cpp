// Row decoding where the reader writes pixels in steps wider than one: 24-bit rows through
// every version of their conversion the processor runs, and run-length rows whose short runs
// are written in fixed spans past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BmpFixtures.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpRows.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

#if defined(__x86_64__)
// Whether the processor tells which register states are in use (XGETBV with ECX = 1).
bool ProcessorTellsStatesInUse() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) != 0 && (a & 4) != 0;
}
__attribute__((target("xsave"))) bool UpperHalvesInUse() { return (_xgetbv(1) & 4) != 0; }
__attribute__((target("avx"))) void ClearUpperHalves() { _mm256_zeroupper(); }
#endif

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

// A version that returns with the upper halves of the vector registers in use slows the whole
// process down from then on, even code without vectors.
TEST(BmpBgrRows, EveryVersionReturnsWithTheUpperHalvesOfTheVectorRegistersClear) {
#if defined(__x86_64__)
  if (!ProcessorTellsStatesInUse()) GTEST_SKIP() << "the processor does not tell which register states are in use";
  const Bytes bytes(3 * 21, 0x5A);
  std::vector<Pixel> row(21);
  for (const BgrRowVersion& version : BgrRowVersions()) {
    ClearUpperHalves();
    version.expand(bytes.data(), row.data(), 21);
    EXPECT_FALSE(UpperHalvesInUse()) << version.name;
  }
#else
  GTEST_SKIP() << "only x86-64 has versions with vector registers of two halves";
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

// Run-length pictures 80 pixels wide and two rows high, in colours 0 (blue), 1 (red) and
// 2 (green). Short runs with room for it are written 16 or 64 pixels wide: whatever follows
// them (a run, a literal, a delta, the end of a line or of the picture) must replace what was
// written past their end, and a run near a row's end must not reach into the next row, which
// lies right after it in memory and was decoded first. Rows are given top first, as runs of
// {count, colour}.
using Segments = std::vector<std::pair<int, int>>;

struct WideRleCase {
  const char* name;
  Bytes stream;  // bottom row first
  std::pair<Segments, Segments> rows;
};

const WideRleCase kWideRle[] = {
    {"ShortRunThenEndOfLine", {3, 1, 0, 0, 80, 2, 0, 1}, {{{80, 2}}, {{3, 1}, {77, 0}}}},
    {"ShortRunThenEndOfPicture", {80, 2, 0, 0, 5, 1, 0, 1}, {{{5, 1}, {75, 0}}, {{80, 2}}}},
    {"ShortRunThenDelta", {3, 1, 0, 2, 5, 0, 2, 2, 0, 0, 0, 1}, {{{80, 0}}, {{3, 1}, {5, 0}, {2, 2}, {70, 0}}}},
    {"DeltaUpAfterAShortRun", {3, 1, 0, 2, 4, 1, 2, 2, 0, 1}, {{{7, 0}, {2, 2}, {71, 0}}, {{3, 1}, {77, 0}}}},
    {"ShortRunThenLiteral", {3, 1, 0, 3, 2, 2, 1, 0, 0, 0, 0, 1}, {{{80, 0}}, {{3, 1}, {2, 2}, {1, 1}, {74, 0}}}},
    {"ShortRunsOneAfterAnother", {17, 1, 2, 2, 61, 1, 0, 1}, {{{80, 0}}, {{17, 1}, {2, 2}, {61, 1}}}},
    // The bottom row is decoded first; the top row's runs end next to it.
    {"RunThatFillsTheRowExactly", {80, 1, 0, 0, 16, 0, 20, 2, 0, 1}, {{{16, 0}, {20, 2}, {44, 0}}, {{80, 1}}}},
    {"RunWithOnePixelLessRoom", {80, 1, 0, 0, 17, 0, 20, 2, 0, 1}, {{{17, 0}, {20, 2}, {43, 0}}, {{80, 1}}}},
    {"ShortRunNearTheRowEnd", {80, 1, 0, 0, 70, 0, 3, 2, 0, 1}, {{{70, 0}, {3, 2}, {7, 0}}, {{80, 1}}}},
    {"ShortRunAtTheRowEnd", {80, 1, 0, 0, 79, 0, 1, 2, 0, 1}, {{{79, 0}, {1, 2}}, {{80, 1}}}},
};

void PrintTo(const WideRleCase& c, std::ostream* out) { *out << c.name; }

class BmpWideRleRows : public testing::TestWithParam<WideRleCase> {};

TEST_P(BmpWideRleRows, WhatFollowsAShortRunReplacesWhatItWrotePastItsEnd) {
  const Pixel colours[] = {RgbPixel(0, 0, 255), RgbPixel(255, 0, 0), RgbPixel(0, 255, 0)};
  constexpr int kWidth = 80;
  PixelBuffer expected(kWidth, 2);
  const auto draw = [&](int y, const Segments& segments) {
    int x = 0;
    for (const auto& [count, colour] : segments) {
      std::fill_n(expected.Row(y) + x, count, colours[colour]);
      x += count;
    }
    ASSERT_EQ(x, kWidth) << "the case's row " << y << " is not " << kWidth << " pixels wide";
  };
  draw(0, GetParam().rows.first);
  draw(1, GetParam().rows.second);
  const Bytes file = BuildBmp(
      {.width = kWidth, .compression = 1, .palette = {0x0000FF, 0xFF0000, 0x00FF00}, .pixelData = GetParam().stream});
  ExpectSamePixels(DecodeBmp(file).pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpWideRleRows, testing::ValuesIn(kWideRle),
                         [](const testing::TestParamInfo<WideRleCase>& info) { return std::string(info.param.name); });

}  // namespace
