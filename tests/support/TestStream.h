#pragma once
// Streams for a StreamWindow in tests: given bytes handed over a few at a time, as a pipe
// carries them, followed by the stream's end or by bytes without end (as a device gives them).
// Each counts what the reader asked of it and what it gave.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/StreamWindow.h"

struct StreamCount {
  std::uint64_t asked = 0;      // bytes the reader's reads had room for
  std::uint64_t given = 0;      // bytes handed over
  std::size_t largestRead = 0;  // the room of the largest read
};

// A source giving bytes, at most piece bytes a read, then, when endless is set, endless()'s
// bytes for ever, else the stream's end. count is kept up to date.
StreamWindow::Source TestStream(std::vector<std::uint8_t> bytes, std::size_t piece, StreamCount& count,
                                std::function<std::uint8_t()> endless = {});

// Endless bytes: zeros, as /dev/zero gives them, and noise drawn from seed, as /dev/urandom.
std::function<std::uint8_t()> Zeros();
std::function<std::uint8_t()> Noise(std::uint32_t seed);
