// Reading and writing BMP files on disk. A regular file is decoded through a bounded window
// as it is read; saving goes through SaveFileSafely, so a failed save never leaves a damaged
// or shortened file behind.
#include "graphics/bmp/BmpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "base/FileSave.h"
#include "base/FileWindow.h"
#include "graphics/bmp/BmpDecoder.h"
#include "graphics/bmp/BmpEncoder.h"
#include "graphics/bmp/BmpMessages.h"

namespace {

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

// Pipes and devices tell no size: they are read whole, in growing steps until their end, or
// until more has come than any picture could need.
FileBytes ReadUnsizedFile(int fd) {
  constexpr auto kLimit = static_cast<std::size_t>(kMaxBmpFileBytes);
  FileBytes file;
  std::size_t capacity = 0;
  for (;;) {
    if (file.size == capacity) {
      if (capacity > kLimit) throw EInvalidGraphic(bmp_messages::kTooLarge);
      capacity = std::min(std::max<std::size_t>(capacity * 2, 64 * 1024), kLimit + 1);
      auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
      std::copy_n(file.data.get(), file.size, bigger.get());
      file.data = std::move(bigger);
    }
    const std::size_t n = ReadAll(fd, std::span(file.data.get() + file.size, capacity - file.size));
    file.size += n;
    if (file.size < capacity) return file;
  }
}

}  // namespace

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
  const FileBytes file = ReadUnsizedFile(fd.Get());
  return DecodeBmp(std::span<const std::uint8_t>(file.data.get(), file.size));
}

void WriteBmp(int fd, const BmpEncoder& encoder) {
  StreamBmp(encoder, [fd](std::span<const std::uint8_t> bytes) { WriteAll(fd, bytes); });
}

void SaveBmpFile(const std::string& fileName, const PixelBuffer& pixels, int bitsPerPixel) {
  const BmpEncoder encoder(pixels, bitsPerPixel);
  SaveFileSafely(fileName, encoder.FileSize(), [&encoder](int fd) { WriteBmp(fd, encoder); });
}
