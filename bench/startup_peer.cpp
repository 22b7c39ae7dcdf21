// The start-up peer of the demo on a big background: a process that reads a BMP file through
// a bounded buffer and fills a picture of the size its header gives, and nothing else. What
// the demo does on top of this (decoding, Qt, the window) is its start-up's overhead.
//   startup_peer FILE.bmp
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "graphics/PixelBuffer.h"
#include "graphics/bmp/BmpFormat.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_peer FILE.bmp\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr std::size_t kBufferSize = 4 << 20;
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  std::size_t total = 0;
  int width = 0;
  int height = 0;
  for (ssize_t n; (n = ::read(fd, buffer.get(), kBufferSize)) > 0;) {
    if (total == 0 && n >= 26) {
      width = bmp::ReadI32(buffer.get() + 18);
      height = bmp::ReadI32(buffer.get() + 22);
      height = height < 0 ? -height : height;
    }
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  PixelBuffer picture(width, height);
  FillPixels(picture, picture.Bounds(), 0xFF000000u);
  std::printf("%zu bytes read, %dx%d filled\n", total, picture.Width(), picture.Height());
  return 0;
}
