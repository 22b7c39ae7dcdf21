// Decoding a Windows device as a stream: NUL, which ends at once, is an empty picture, as an
// empty file is.
#include <gtest/gtest.h>

#include "graphics/bmp/BmpFile.h"

namespace {

TEST(BmpStream, TheNullDeviceIsAnEmptyPicture) {
  const DecodedBmp decoded = LoadBmpFile("NUL");
  EXPECT_TRUE(decoded.pixels.Empty());
  EXPECT_EQ(decoded.bitsPerPixel, 0);
}

}  // namespace
