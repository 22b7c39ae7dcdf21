// Feeds arbitrary bytes to the BMP reader. Rejection with an Exception is fine; anything
// else the sanitizers or the checks below notice is a fault. Every picture that decodes must
// also survive a round trip through the writer unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Exception.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodedBmp decoded;
  try {
    decoded = DecodeBmp(std::span<const std::uint8_t>(data, size));
  } catch (const Exception&) {
    return 0;
  }
  const PixelBuffer& pixels = decoded.pixels;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if ((pixels.row(y)[x] >> 24) != 0xFF) __builtin_trap();  // every pixel opaque and set

  const std::vector<std::uint8_t> encoded = EncodeBmp(pixels, 32);
  const DecodedBmp again = DecodeBmp(encoded);
  if (again.pixels.width() != pixels.width() || again.pixels.height() != pixels.height()) __builtin_trap();
  for (int y = 0; y < pixels.height(); ++y)
    if (std::memcmp(again.pixels.row(y), pixels.row(y), sizeof(Pixel) * pixels.width()) != 0) __builtin_trap();
  return 0;
}
