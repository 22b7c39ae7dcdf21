// Reading and writing BMP files on disk. A regular file is decoded through a bounded window
// as it is read; a pipe or a device, which tells no size, is decoded as its bytes arrive, and
// read no further than its headers say. Saving goes through SaveFileSafely, so a failed save
// never leaves a damaged or shortened file behind.
#include "graphics/bmp/BmpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <span>

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "base/FileSave.h"
#include "base/FileWindow.h"
#include "base/StreamWindow.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpMessages.h"

DecodedBmp LoadBmpFile(const std::string& fileName) {
  const FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError(file_messages::CannotOpen(fileName));
  if (S_ISREG(st.st_mode)) {
    if (static_cast<std::uint64_t>(st.st_size) > static_cast<std::uint64_t>(kMaxBmpFileBytes))
      throw EInvalidGraphic(bmp_messages::kTooLarge);
    FileWindow window(fd.Get(), static_cast<std::uint64_t>(st.st_size));
    return DecodeBmp(window);
  }
  StreamWindow stream([&fd](std::span<std::uint8_t> out) { return ReadSome(fd.Get(), out); });
  return DecodeBmp(stream);
}

void WriteBmp(int fd, const BmpEncoder& encoder) {
  StreamBmp(encoder, [fd](std::span<const std::uint8_t> bytes) { WriteAll(fd, bytes); });
}

void SaveBmpFile(const std::string& fileName, const PixelBuffer& pixels, int bitsPerPixel) {
  const BmpEncoder encoder(pixels, bitsPerPixel);
  SaveFileSafely(fileName, encoder.FileSize(), [&encoder](int fd) { WriteBmp(fd, encoder); });
}
