// Decoding POSIX devices that never end as streams: they are refused at their first bytes.
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "graphics/bmp/BmpFile.h"
#include "graphics/bmp/BmpMessages.h"

namespace {

using namespace bmp_messages;

TEST(BmpStream, DevicesWithoutEndAreRefusedAtTheirFirstBytes) {
  try {
    LoadBmpFile("/dev/zero");
    ADD_FAILURE() << "/dev/zero loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), kNotValid);
  }
  // Noise starts with "BM" once in 65536 times, and then has an unknown header size.
  try {
    LoadBmpFile("/dev/urandom");
    ADD_FAILURE() << "/dev/urandom loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_TRUE(e.Message() == kNotValid || e.Message() == kUnsupportedHeaderSize) << e.Message();
  }
}

}  // namespace
