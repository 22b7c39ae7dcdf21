#include "graphics/bmp/BmpRows.h"

#include <array>

#include "graphics/bmp/BmpFormat.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Four pixels from three little-endian words at a time (compilers read each as one load).
void ExpandBgrRowPortable(const std::uint8_t* src, Pixel* dst, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4, src += 12) {
    const std::uint32_t w0 = bmp::ReadU32(src);
    const std::uint32_t w1 = bmp::ReadU32(src + 4);
    const std::uint32_t w2 = bmp::ReadU32(src + 8);
    dst[x] = 0xFF000000u | w0;
    dst[x + 1] = 0xFF000000u | (w0 >> 24) | (w1 << 8);
    dst[x + 2] = 0xFF000000u | (w1 >> 16) | (w2 << 16);
    dst[x + 3] = 0xFF000000u | (w2 >> 8);
  }
  for (; x < width; ++x, src += 3) dst[x] = RgbPixel(src[2], src[1], src[0]);
}

#if defined(__x86_64__)
// Eight pixels from 24 bytes: the low lane takes bytes 0 to 11 of a load at src, the high
// lane bytes 4 to 15 of a load at src + 8, so that no load reaches past the 24 bytes. A byte
// shuffle spreads each lane's triples into words, leaving zeros where alpha goes, and alpha
// is set over them.
__attribute__((target("avx2"))) inline void ExpandEightBgr(const std::uint8_t* src, Pixel* dst) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
  const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(_mm256_shuffle_epi8(both, spread), alpha));
}

// Eight pixels at a time, the last few of a row through the portable code. The upper halves
// of the vector registers are cleared before that, and so before returning, whatever the
// compiler does: GCC 12 hands over with a plain jump and clears nothing, and at -O0 never
// clears them, and a process left with them in use decodes slower from then on, even
// pictures that use no vectors.
__attribute__((target("avx2"))) void ExpandBgrRowAvx2(const std::uint8_t* src, Pixel* dst, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8, src += 24) ExpandEightBgr(src, dst + x);
  _mm256_zeroupper();
  ExpandBgrRowPortable(src, dst + x, width - x);
}
#endif

struct Versions {
  std::array<BgrRowVersion, 2> list{};
  std::size_t count = 0;

  Versions() {
    list[count++] = {"portable", ExpandBgrRowPortable};
#if defined(__x86_64__)
    __builtin_cpu_init();  // may run before the constructors that would otherwise do it
    if (__builtin_cpu_supports("avx2")) list[count++] = {"avx2", ExpandBgrRowAvx2};
#endif
  }
};

const Versions& AvailableVersions() {
  static const Versions versions;
  return versions;
}

}  // namespace

std::span<const BgrRowVersion> BgrRowVersions() {
  const Versions& v = AvailableVersions();
  return {v.list.data(), v.count};
}

BgrRowExpander FastestBgrRowExpander() { return BgrRowVersions().back().expand; }
