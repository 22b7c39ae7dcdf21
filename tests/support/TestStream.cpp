/*
 * Each source is a closure that remembers its position between reads and updates the caller's
 * StreamCount, which must therefore outlive it.
 */
#include "TestStream.h"

#include <algorithm>
#include <memory>
#include <random>
#include <utility>

StreamWindow::Source TestStream(std::vector<std::uint8_t> bytes, std::size_t piece, StreamCount& count,
                                std::function<std::uint8_t()> endless) {
  return [bytes = std::move(bytes), piece, &count, endless = std::move(endless),
          at = std::size_t{0}](std::span<std::uint8_t> out) mutable {
    count.asked += out.size();
    count.largestRead = std::max(count.largestRead, out.size());
    std::size_t n = std::min(out.size(), piece);
    if (at < bytes.size()) {
      // A read never mixes the given bytes with endless ones: 10 bytes in pieces of 4 arrive as 4,
      // 4 and 2.
      n = std::min(n, bytes.size() - at);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
      at += n;
    } else if (endless) {
      std::generate_n(out.begin(), n, endless);
    } else {
      n = 0;
    }
    count.given += n;
    return n;
  };
}

std::function<std::uint8_t()> Zeros() {
  return [] { return std::uint8_t{0}; };
}

std::function<std::uint8_t()> Noise(std::uint32_t seed) {
  // Copies of the function share one engine, so they continue a single sequence instead of
  // repeating it.
  return [engine = std::make_shared<std::mt19937>(seed)] { return static_cast<std::uint8_t>((*engine)() >> 24); };
}
