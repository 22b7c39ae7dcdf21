// Reading a file through a window that is refilled as the reader moves on: whatever the
// window's size and the reader's steps, it shows the file's bytes; a file that has become
// shorter since it was opened shows fewer of them; past the size it was opened with, none.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestData.h"
#include "base/FileIO.h"
#include "base/FileWindow.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole window front to back in steps of the given sizes (taken in turn), each
// step starting where the last ended or `back` bytes before that, as a reader that looks at
// a header again does.
Bytes ReadThrough(FileWindow& window, const std::vector<std::size_t>& steps, std::size_t back) {
  Bytes out;
  std::uint64_t at = 0;
  for (std::size_t i = 0; at < window.Size(); ++i) {
    const std::size_t step = steps[i % steps.size()];
    const std::uint64_t from = at >= back && i % 2 ? at - back : at;
    const std::span<const std::uint8_t> bytes = window.Get(from, step + (at - from));
    if (bytes.size() <= at - from) break;
    out.insert(out.end(), bytes.begin() + static_cast<long>(at - from), bytes.end());
    at = from + bytes.size();
  }
  return out;
}

TEST(FileWindow, ShowsTheFileWhateverTheWindowAndTheSteps) {
  const ScratchFolder folder;
  const Bytes file = NumberedBytes(70'000, 1);
  Write(folder / "file", file);
  const ReadableFile in = OpenForReading(folder / "file");
  for (const std::size_t capacity : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, FileWindow::kDefaultCapacity})
    for (const auto& steps : {std::vector<std::size_t>{1}, {3, 500, 1}, {9000}, {100'000}}) {
      SCOPED_TRACE("window " + std::to_string(capacity) + ", first step " + std::to_string(steps[0]));
      FileWindow window(in.handle.Get(), file.size(), capacity);
      EXPECT_EQ(ReadThrough(window, steps, 2), file);
      EXPECT_TRUE(window.Get(file.size(), 10).empty());
    }
}

TEST(FileWindow, AFileShorterThanWhenOpenedShowsFewerBytes) {
  const ScratchFolder folder;
  const Bytes file = NumberedBytes(10'000, 2);
  Write(folder / "file", Bytes(file.begin(), file.begin() + 6000));
  const ReadableFile in = OpenForReading(folder / "file");
  FileWindow window(in.handle.Get(), file.size(), 4096);
  EXPECT_EQ(window.Get(0, 100).size(), 100u);
  const std::span<const std::uint8_t> tail = window.Get(5000, 5000);
  EXPECT_EQ(Bytes(tail.begin(), tail.end()), Bytes(file.begin() + 5000, file.begin() + 6000));
  EXPECT_TRUE(window.Get(6000, 10).empty());
}

}  // namespace
