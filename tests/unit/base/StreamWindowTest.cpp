// Reading a stream that tells no size through a window: however the stream hands its bytes
// over and whatever the reader's steps (forward, over gaps, or back to where its last request
// began), it shows the stream's bytes; it never reads past the end of the reader's request,
// and it holds only what has arrived, however much is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TestData.h"
#include "TestStream.h"
#include "base/StreamWindow.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Step {
  std::uint64_t offset;
  std::size_t count;
};

// Requests front to back through a stream of `size` bytes: small and large ones, some from
// where the last one began, some past a gap, the last ones past the end.
std::vector<Step> Steps(std::size_t size) {
  return {{0, 2},      {0, 18},     {0, 54},     {10, 5},          {200, 1},      {200, 9000}, {300, 100},
          {20'000, 7}, {20'003, 4}, {20'003, 1}, {50'000, 25'000}, {size - 1, 5}, {size, 10},  {size + 100, 3}};
}

TEST(StreamWindow, ShowsTheStreamWhateverThePiecesAndTheSteps) {
  const Bytes stream = NumberedBytes(70'000, 1);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    StreamCount count;
    StreamWindow window(TestStream(stream, piece, count));
    std::uint64_t furthest = 0;  // the furthest end of a request so far
    for (const Step& step : Steps(stream.size())) {
      SCOPED_TRACE("bytes from " + std::to_string(step.offset) + ", " + std::to_string(step.count) + " of them");
      const std::span<const std::uint8_t> got = window.Get(step.offset, step.count);
      const std::size_t there =
          step.offset < stream.size() ? std::min<std::size_t>(step.count, stream.size() - step.offset) : 0;
      ASSERT_EQ(got.size(), there);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), stream.begin() + static_cast<std::ptrdiff_t>(step.offset)));
      // Nothing past the requests' ends has been taken from the stream.
      furthest = std::max(furthest, step.offset + step.count);
      EXPECT_LE(count.given, furthest);
    }
    EXPECT_EQ(count.given, stream.size());
  }
}

TEST(StreamWindow, HoldsOnlyWhatHasArrived) {
  // Far more than any memory holds, of a stream that gives a hundred bytes: a buffer made for
  // the request would fail to be allocated.
  const Bytes stream = NumberedBytes(100, 2);
  for (const std::size_t piece : {std::size_t{1}, stream.size()}) {
    StreamCount count;
    StreamWindow window(TestStream(stream, piece, count));
    const std::span<const std::uint8_t> got = window.Get(3, std::size_t{1} << 47);
    EXPECT_EQ(Bytes(got.begin(), got.end()), Bytes(stream.begin() + 3, stream.end()));
  }
}

TEST(StreamWindow, PassesOverAnEndlessStreamInBoundedReads) {
  StreamCount count;
  StreamWindow window(TestStream({}, SIZE_MAX, count, Zeros()));
  constexpr std::uint64_t kGap = 10'000'000;
  const std::span<const std::uint8_t> got = window.Get(kGap, 3);
  EXPECT_EQ(Bytes(got.begin(), got.end()), Bytes(3, 0));
  EXPECT_EQ(count.given, kGap + 3);
  // The bytes passed over went through a small buffer, not one as large as the gap.
  EXPECT_LE(count.largestRead, StreamWindow::kSkipCapacity);
}

}  // namespace
