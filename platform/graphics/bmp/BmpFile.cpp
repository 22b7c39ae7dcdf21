// Reading and writing BMP files on disk. A regular file is decoded through a bounded window
// as it is read; a pipe or a device, which tells no size, is decoded as its bytes arrive, and
// read no further than its headers say. Saving goes through SaveFileSafely, so a failed save
// never leaves a damaged or shortened file behind.
#include "graphics/bmp/BmpFile.h"

#include <cstdint>
#include <span>

#include "base/Exception.h"
#include "base/FileIO.h"
#include "base/FileSave.h"
#include "base/FileWindow.h"
#include "base/StreamWindow.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpMessages.h"

DecodedBmp LoadBmpFile(const std::string& fileName) {
  const ReadableFile file = OpenForReading(fileName);
  if (file.regular) {
    if (file.size > static_cast<std::uint64_t>(kMaxBmpFileBytes)) throw EInvalidGraphic(bmp_messages::kTooLarge);
    FileWindow window(file.handle.Get(), file.size);
    return DecodeBmp(window);
  }
  StreamWindow stream([&file](std::span<std::uint8_t> out) { return ReadSome(file.handle.Get(), out); });
  return DecodeBmp(stream);
}

void WriteBmp(NativeFile file, const BmpEncoder& encoder) {
  StreamBmp(encoder, [file](std::span<const std::uint8_t> bytes) { WriteAll(file, bytes); });
}

void SaveBmpFile(const std::string& fileName, const PixelBuffer& pixels, int bitsPerPixel) {
  const BmpEncoder encoder(pixels, bitsPerPixel);
  SaveFileSafely(fileName, encoder.FileSize(), [&encoder](NativeFile file) { WriteBmp(file, encoder); });
}
