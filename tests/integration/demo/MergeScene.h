#pragma once
// The scene the Merge tests share: a background, a foreground wrapped across its corner, and
// the file a click writes, checked and decoded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoHarness.h"
#include "ExpectedScreen.h"
#include "graphics/LiveCounts.h"
#include "graphics/bmp/BmpDecoder.h"

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
inline std::uint16_t U16At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Checks the layout of an uncompressed BMP file with a 40-byte information header and no
// colour table, and gives its pixels.
inline PixelBuffer PixelsOfMerge(const Bytes& file, int width, int height, int bits) {
  EXPECT_EQ(file.size(), 54u + static_cast<std::size_t>((width * bits + 31) / 32 * 4) * height);
  EXPECT_EQ(file.at(0), 'B');
  EXPECT_EQ(file.at(1), 'M');
  EXPECT_EQ(U32At(file, 2), file.size());
  EXPECT_EQ(U32At(file, 10), 54u);
  EXPECT_EQ(U32At(file, 14), 40u);
  EXPECT_EQ(U32At(file, 18), static_cast<std::uint32_t>(width));
  EXPECT_EQ(U32At(file, 22), static_cast<std::uint32_t>(height));  // bottom row first
  EXPECT_EQ(U16At(file, 28), bits);
  EXPECT_EQ(U32At(file, 30), 0u);
  return DecodeBmp(file).pixels;
}

inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Background 300 x 200 at (195, 200), foreground 100 x 80 wrapped across its top-left corner.
struct Scene {
  DemoHarness demo;
  Scene(int backW = 300, int backH = 200) {
    demo.WritePictures(NumberedPicture(backW, backH, 1), NumberedPictureWithWhite(100, 80, 2));
    demo.Start();
  }
  TRect Background() const { return LayerBounds(demo.Form().Image1); }
  PixelBuffer ScreenUnderBackground() const { return demo.ScreenAt(Background()); }
  Bytes Merge() {
    demo.ClickMerge();
    EXPECT_EQ(OutstandingScreenDCs(), 0);
    return demo.ReadFile("merge.bmp").value_or(Bytes{});
  }
  // After a click that failed with message: one error box, the screen's device context given
  // back, the previous merge.bmp byte for byte and no other file; then the next click saves
  // what the screen shows.
  void ExpectFailedClickKeptEverything(const Bytes& previous, const std::string& message) {
    EXPECT_EQ(demo.Desktop().ErrorBoxes(),
              (std::vector<backend::HeadlessBackend::ErrorBox>{{"quenmark-demo", message}}));
    EXPECT_EQ(OutstandingScreenDCs(), 0);
    EXPECT_EQ(demo.ReadFile("merge.bmp"), previous);
    EXPECT_EQ(Entries(demo.Folder()), (std::vector<std::string>{"back.bmp", "fore.bmp", "merge.bmp"}));

    demo.Desktop().ClearErrorBoxes();
    EXPECT_TRUE(SamePicture(PixelsOfMerge(Merge(), 300, 200, 32), ScreenUnderBackground()));
    EXPECT_TRUE(demo.Desktop().ErrorBoxes().empty());
  }
};
