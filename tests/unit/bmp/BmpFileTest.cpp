// Decoding a BMP file on disk through a window that is refilled as the reader moves on: every
// kind of file decodes to the same pixels as from memory, however the refills fall, and a
// file that has become shorter since it was opened gives the reader's error.
#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "base/Exception.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "base/FileWindow.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
  const char* name;
  Bytes file;
  std::size_t padding;  // trailing bytes the reader can do without: the last row's padding
};

std::vector<Sample> Samples() {
  return {
      {"24 bits, bottom-up, padded rows", EncodeBmp(NumberedPicture(97, 61, 1), 24), 1},
      {"32 bits", EncodeBmp(NumberedPicture(33, 40, 2), 32), 0},
      {"8 bits with a colour table", EncodeBmp(NumberedPicture(3, 2, 3), 8), 1},
      {"24 bits, top-down",
       BuildBmp({.width = 3, .height = -2, .bitsPerPixel = 24, .pixelData = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,
                                                                                  9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}}),
       3},
      {"RLE8",
       BuildBmp({.width = 3,
                 .height = 2,
                 .bitsPerPixel = 8,
                 .compression = 1,
                 .palette = {0x112233, 0x445566},
                 .pixelData = Bytes{3, 1, 0, 0, 2, 0, 0, 1}}),
       0},
  };
}

// Decodes the first `stored` bytes of file, written to disk, through a window that takes the
// file to be file.size() bytes long as when it was opened.
DecodedBmp DecodeFromDisk(const Bytes& file, std::size_t stored, std::size_t capacity) {
  const ScratchFolder folder;
  WriteBytes(folder.Path() / "picture.bmp", Bytes(file.begin(), file.begin() + static_cast<long>(stored)));
  const ReadableFile in = OpenForReading(folder / "picture.bmp");
  FileWindow window(in.handle.Get(), file.size(), capacity);
  return DecodeBmp(window);
}

TEST(BmpFileWindow, DecodesAsFromMemoryWhereverTheRefillsFall) {
  for (const Sample& sample : Samples()) {
    const DecodedBmp want = DecodeBmp(sample.file);
    for (const std::size_t capacity :
         {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{4096}, FileWindow::kDefaultCapacity}) {
      SCOPED_TRACE(std::string(sample.name) + ", window of " + std::to_string(capacity));
      const DecodedBmp got = DecodeFromDisk(sample.file, sample.file.size(), capacity);
      EXPECT_EQ(got.bitsPerPixel, want.bitsPerPixel);
      ExpectSamePixels(got.pixels, want.pixels);
    }
  }
}

TEST(BmpFileWindow, AFileShorterThanWhenOpenedGivesAReadError) {
  for (const Sample& sample : Samples()) {
    const std::size_t size = sample.file.size();
    for (const std::size_t stored : {std::size_t{0}, std::size_t{20}, size / 2, size - sample.padding - 1}) {
      SCOPED_TRACE(std::string(sample.name) + ", " + std::to_string(stored) + " of " + std::to_string(size));
      try {
        DecodeFromDisk(sample.file, stored, 64);
        ADD_FAILURE() << "decoded";
      } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), file_messages::kReadError);
      }
    }
  }
}

}  // namespace
