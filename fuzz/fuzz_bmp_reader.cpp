// Feeds arbitrary bytes to the BMP reader. Rejection with an Exception is fine; anything
// else the sanitizers or the checks below notice is a fault. Every picture that decodes must
// also survive a round trip through the writer unchanged. The bytes are also handed over as a
// stream that tells no size, in pieces of a size drawn from them: where both decode, the stream
// must give the same picture. And they are a 24-bit row for every version of its conversion
// this processor runs, which must all give the same pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "base/Exception.h"
#include "base/StreamWindow.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpRows.h"

namespace {

void CheckBgrRowVersionsAgree(const std::uint8_t* data, std::size_t size) {
  const int width = static_cast<int>(size / 3);
  const std::span<const BgrRowVersion> versions = BgrRowVersions();
  std::vector<Pixel> portable(static_cast<std::size_t>(width));
  std::vector<Pixel> other(portable.size());
  versions.front().expand(data, portable.data(), width);
  for (const BgrRowVersion& version : versions.subspan(1)) {
    version.expand(data, other.data(), width);
    if (other != portable) __builtin_trap();
  }
}

// The same bytes as a stream, piece bytes a read; an empty picture when it is refused.
DecodedBmp DecodeAsStream(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  std::size_t at = 0;
  StreamWindow stream([&](std::span<std::uint8_t> out) {
    const std::size_t n = std::min({out.size(), piece, size - at});
    if (n > 0) std::memcpy(out.data(), data + at, n);
    at += n;
    return n;
  });
  try {
    return DecodeBmp(stream);
  } catch (const Exception&) {
    return {};
  }
}

// Where both decode, the stream's picture is the memory's. Where either refuses, the
// sanitizers are the check of the stream's path.
void CheckStreamAgrees(const std::uint8_t* data, std::size_t size, const std::optional<DecodedBmp>& decoded) {
  const DecodedBmp streamed = DecodeAsStream(data, size, 1 + size % 13);
  if (!decoded || streamed.pixels.Empty() || decoded->pixels.Empty()) return;
  const PixelBuffer& a = decoded->pixels;
  const PixelBuffer& b = streamed.pixels;
  if (a.Width() != b.Width() || a.Height() != b.Height() || decoded->bitsPerPixel != streamed.bitsPerPixel)
    __builtin_trap();
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), sizeof(Pixel) * a.Width()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBgrRowVersionsAgree(data, size);
  std::optional<DecodedBmp> decoded;
  try {
    decoded = DecodeBmp(std::span<const std::uint8_t>(data, size));
  } catch (const Exception&) {  // refused: only the stream's path is left to check
  }
  CheckStreamAgrees(data, size, decoded);
  if (!decoded) return 0;
  const PixelBuffer& pixels = decoded->pixels;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      if ((pixels.Row(y)[x] >> 24) != 0xFF) __builtin_trap();  // every pixel opaque and set

  const std::vector<std::uint8_t> encoded = EncodeBmp(pixels, 32);
  const DecodedBmp again = DecodeBmp(encoded);
  if (again.pixels.Width() != pixels.Width() || again.pixels.Height() != pixels.Height()) __builtin_trap();
  for (int y = 0; y < pixels.Height(); ++y)
    if (std::memcmp(again.pixels.Row(y), pixels.Row(y), sizeof(Pixel) * pixels.Width()) != 0) __builtin_trap();
  return 0;
}
