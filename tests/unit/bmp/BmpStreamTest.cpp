// Decoding a stream that tells no size (a pipe, a device) as it arrives: what does not start
// as a BMP, or promises more than comes, is refused after a few kilobytes, however long the
// stream would go on; a valid file is read no further than its headers say and decodes
// exactly, however its bytes arrive; and through a named pipe the picture is decoded before
// the writer is done, without cutting the writer off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "BmpFixtures.h"
#include "TestNamedPipe.h"
#include "TestStream.h"
#include "base/Exception.h"
#include "base/FileHandle.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpFile.h"
#include "graphics/bmp/BmpMessages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ExceptionKind;
using namespace bmp_messages;
using file_messages::kReadError;

// What a refused stream may have been asked for: its headers and a first buffer's worth.
constexpr std::uint64_t kFewKilobytes = 8 * 1024;

Bytes Then(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

struct RefusalCase {
  const char* name;
  Bytes start;                              // the stream's first bytes
  std::function<std::uint8_t()> continues;  // what follows them for ever; the end when empty
  Kind kind;
  const char* message;
};

std::vector<RefusalCase> RefusalCases() {
  const Bytes huge =
      BuildBmp({.width = 16384, .height = 16384, .bitsPerPixel = 32, .pixelData = NumberedBytes(3000, 1)});
  const Bytes hugeRle = BuildBmp({.width = 16384,
                                  .height = 16384,
                                  .compression = 1,
                                  .palette = {0x0000FF, 0xFF0000},
                                  .pixelData = Bytes(3000, 1)});
  Bytes hugeTable = BuildBmp({.palette = {0x0000FF, 0xFF0000}, .pixelData = Bytes(8, 0)});
  Poke32(hugeTable, 46, 0x40000000);  // colours used: a table of 4 GiB
  Bytes farPixels = BuildBmp({.bitsPerPixel = 24, .pixelData = Bytes(16, 0)});
  Poke32(farPixels, 10, 0xF0000000);  // the pixel data 4 GiB on
  return {
      {"Zeros", {}, Zeros(), Kind::InvalidGraphic, kNotValid},
      {"Noise", {}, Noise(1), Kind::InvalidGraphic, kNotValid},
      {"BMThenNoise", {'B', 'M'}, Noise(2), Kind::InvalidGraphic, kUnsupportedHeaderSize},
      {"HugePictureThenTheEnd", huge, {}, Kind::Read, kReadError},
      {"HugeRunLengthPictureThenTheEnd", hugeRle, {}, Kind::Read, kReadError},
      {"ColourTablePastAnyFileThenZeros", hugeTable, Zeros(), Kind::Read, kReadError},
      {"PixelDataPastAnyFileThenZeros", farPixels, Zeros(), Kind::Read, kReadError},
  };
}

TEST(BmpStream, IsRefusedAfterAFewKilobytes) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    StreamCount count;
    StreamWindow stream(TestStream(c.start, SIZE_MAX, count, c.continues));
    try {
      DecodeBmp(stream);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Kind(), c.kind);
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_LE(count.asked, kFewKilobytes);
  }
}

// 64 x 64 in runs of one colour a row, alternating: 2 bytes a row and its end.
Bytes RunLength64() {
  Bytes data;
  for (int row = 0; row < 64; ++row) data.insert(data.end(), {64, static_cast<std::uint8_t>(row % 2), 0, 0});
  data.insert(data.end(), {0, 1});
  return BuildBmp({.width = 64, .height = 64, .compression = 1, .palette = {0x0000FF, 0xFF0000}, .pixelData = data});
}

struct BoundCase {
  const char* name;
  Bytes file;
  std::uint64_t leastRead, mostRead;  // what the file's headers account for
};

std::vector<BoundCase> BoundCases() {
  const Bytes padded = EncodeBmp(NumberedPicture(97, 61, 1), 24);  // 1 byte of padding a row
  Bytes carelessSize = padded;
  Poke32(carelessSize, 2, 0);
  const Bytes indexed = EncodeBmp(NumberedPicture(3, 2, 3), 8);
  const Bytes rle = RunLength64();
  return {
      {"ToTheFileSizeField", padded, padded.size(), padded.size()},
      // Without it, to the end of the pixel data, which lacks the last row's padding.
      {"ToTheLastPixelWithACarelessFileSize", carelessSize, padded.size() - 1, padded.size() - 1},
      {"ColourTableAndRows", indexed, indexed.size(), indexed.size()},
      // Run-length data has no length of its own: it is read as far as 64 x 64 pixels could
      // take, a few bytes a pixel.
      {"RunLengthData", rle, rle.size(), rle.size() + 5 * 64 * 64},
  };
}

TEST(BmpStream, IsReadNoFurtherThanItsHeadersSay) {
  for (const BoundCase& c : BoundCases()) {
    SCOPED_TRACE(c.name);
    StreamCount count;
    StreamWindow stream(TestStream(c.file, 1000, count, Noise(3)));
    const DecodedBmp decoded = DecodeBmp(stream);
    ExpectSamePixels(decoded.pixels, DecodeBmp(c.file).pixels);
    EXPECT_GE(count.given, c.leastRead);
    EXPECT_LE(count.given, c.mostRead);
  }
}

TEST(BmpStream, AValidFileByteByByteDecodesExactly) {
  const PixelBuffer picture = NumberedPicture(97, 61, 4);
  for (const int bits : {24, 32}) {
    SCOPED_TRACE(std::to_string(bits) + " bits per pixel");
    const DecodedBmp decoded = DecodeAsStream(EncodeBmp(picture, bits), 1);
    EXPECT_EQ(decoded.bitsPerPixel, bits);
    EXPECT_EQ(PictureDifference(decoded.pixels, picture), "");
  }
}

// A named pipe, and a writer that writes bytes into it in pieces, then keeps it open until
// told to close or for ten seconds.
class NamedPipe : public testing::Test {
 protected:
  void TearDown() override { WaitForWriter(); }

  void Write(Bytes bytes) {
    writer_ = std::thread([this, bytes = std::move(bytes), close = close_.get_future()] {
      const FileHandle writer = pipe_.OpenWriter();
      try {
        for (std::size_t at = 0; at < bytes.size(); at += 4096)
          WriteAll(writer.Get(), std::span(bytes).subspan(at, std::min<std::size_t>(4096, bytes.size() - at)));
        wroteAll_ = true;
      } catch (const EWriteError&) {
      }
      close.wait_for(std::chrono::seconds(10));
      closed_ = true;
    });
  }
  void TellToClose() {
    if (!told_) close_.set_value();
    told_ = true;
  }
  // Tells the writer to close and waits until it has.
  void WaitForWriter() {
    TellToClose();
    if (writer_.joinable()) writer_.join();
  }

  TestNamedPipe pipe_;
  const std::string path_ = pipe_.Name();
  std::atomic<bool> wroteAll_ = false;
  std::atomic<bool> closed_ = false;

 private:
  std::thread writer_;
  std::promise<void> close_;
  bool told_ = false;
};

TEST_F(NamedPipe, APictureIsDecodedAsItArrivesWithoutCuttingTheWriterOff) {
  // More than a pipe holds, and the file-size field counts 200 KiB after the pixels (as an
  // embedded colour profile would be): the writer's every byte must be taken.
  const PixelBuffer picture = NumberedPicture(301, 200, 5);
  Bytes file = Then(EncodeBmp(picture, 24), NumberedBytes(200 * 1024, 6));
  Poke32(file, 2, static_cast<std::uint32_t>(file.size()));
  Write(file);
  const DecodedBmp decoded = LoadBmpFile(path_);
  const bool closedFirst = closed_;
  WaitForWriter();
  EXPECT_EQ(PictureDifference(decoded.pixels, picture), "");
  EXPECT_FALSE(closedFirst) << "the picture was only decoded once the writer closed the pipe";
  EXPECT_TRUE(wroteAll_);
}

TEST_F(NamedPipe, AWriterThatStopsEarlyGivesAReadError) {
  const Bytes file = EncodeBmp(NumberedPicture(301, 200, 7), 24);
  Write(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2)));
  TellToClose();
  try {
    LoadBmpFile(path_);
    ADD_FAILURE() << "half a picture loaded";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), kReadError);
  }
}

}  // namespace
