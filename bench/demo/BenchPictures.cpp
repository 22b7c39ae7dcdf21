/*
 * Draws two kinds of benchmark picture pixel by pixel and saves each to disk the first time its
 * kind and size are requested; later requests get the remembered path without drawing again.
 */
#include "BenchPictures.h"

#include <map>
#include <string>
#include <tuple>

#include "ScratchFolder.h"
#include "graphics/bmp/BmpFile.h"

namespace fs = std::filesystem;

namespace {

// The folder of generated files, removed when the process ends.
class PictureFolder {
 public:
  // The file for (kind, width, height), made by draw on first use.
  template <class Draw>
  fs::path File(char kind, int width, int height, Draw draw) {
    // The key leaves out draw, so a kind letter must stand for one drawing only.
    const auto key = std::make_tuple(kind, width, height);
    if (const auto it = files_.find(key); it != files_.end()) return it->second;
    const fs::path file =
        folder_.Path() / (std::string(1, kind) + std::to_string(width) + "x" + std::to_string(height) + ".bmp");
    PixelBuffer pixels(width, height);
    // Seeded from the size alone, so a given size gets the same noise in every run.
    std::uint32_t state = static_cast<std::uint32_t>(width * 31 + height) | 1u;
    for (int y = 0; y < height; ++y) {
      Pixel* row = pixels.Row(y);
      for (int x = 0; x < width; ++x) {
        state = state * 1664525u + 1013904223u;
        row[x] = draw(x, y, state >> 28);
      }
    }
    SaveBmpFile(file.string(), pixels, 24);
    // Recorded after the save, so a save that throws leaves no entry behind.
    files_.emplace(key, file);
    return file;
  }

 private:
  ScratchFolder folder_{"quenmark-pictures-"};
  std::map<std::tuple<char, int, int>, fs::path> files_;
};

PictureFolder& Folder() {
  static PictureFolder folder;
  return folder;
}

}  // namespace

fs::path BackgroundFile(int width, int height) {
  return Folder().File('b', width, height, [](int x, int y, unsigned noise) {
    // The third channel stops at 127, so no noise value can make a pixel white.
    return RgbPixel((x / 16 + noise) & 0xFF, (y / 16 + noise) & 0xFF, ((x + y) / 32) & 0x7F);
  });
}

fs::path ForegroundFile(int width, int height) {
  return Folder().File('f', width, height, [width, height](int x, int y, unsigned noise) {
    const double dx = (x + 0.5) / width - 0.5;
    const double dy = (y + 0.5) / height - 0.5;
    // Offsets are fractions of each side, so a non-square picture gets an ellipse.
    if (dx * dx + dy * dy > 0.25) return RgbPixel(255, 255, 255);
    // Noise is at most 15, so red peaks at 143 and the disc never contains white.
    return RgbPixel(0x80 + noise, (x * 7) & 0x7F, (y * 5) & 0xFF);
  });
}
