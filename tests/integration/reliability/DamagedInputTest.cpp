// The whole program on damaged pictures: back.bmp or fore.bmp made from a valid file of each
// variant (the sample suite's good and questionable files, and files our writer makes) with
// one damage each. Every start must show one error box or none, leave a window whose drag
// and merge work, and release every bitmap when the window closes.
//
// The damage follows a seed, printed at the start; QUENMARK_RELIABILITY_SEED replays one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "BmpDamage.h"
#include "DemoChecks.h"
#include "graphics/Bitmap.h"
#include "graphics/bmp/BmpEncoder.h"

namespace {

namespace fs = std::filesystem;

struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<Seed> FilesIn(const fs::path& folder) {
  std::vector<Seed> seeds;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".bmp")
      seeds.push_back({folder.filename().string() + "/" + entry.path().filename().string(), ReadBytes(entry.path())});
  std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.name < b.name; });
  return seeds;
}

// Valid files of every variant: the suite's good and questionable ones, and ours in each
// depth the writer makes, with white in them.
std::vector<Seed> ValidSeeds() {
  const fs::path suite = fs::path(QUENMARK_TEST_DATA_DIR) / "bmpsuite";
  std::vector<Seed> seeds = FilesIn(suite / "g");
  const std::vector<Seed> questionable = FilesIn(suite / "q");
  seeds.insert(seeds.end(), questionable.begin(), questionable.end());
  PixelBuffer picture = NumberedPicture(13, 7, 5);
  FillPixels(picture, TRect(2, 1, 6, 4), 0xFFFFFFFFu);
  for (const int bits : {16, 24, 32})
    seeds.push_back({"written " + std::to_string(bits) + "-bit", EncodeBmp(picture, bits)});
  return seeds;
}

std::uint64_t ChosenSeed() {
  const char* given = std::getenv("QUENMARK_RELIABILITY_SEED");
  return given ? std::strtoull(given, nullptr, 0) : 20240611;
}

struct Start {
  std::string target;  // the damaged file: "back.bmp" or "fore.bmp"
  std::vector<std::uint8_t> bytes;
};

struct Tally {
  int starts = 0, boxes = 0, drags = 0;
};

// alsoCheck, when given, looks at the started demo before the window is tried.
void ExpectSurvives(const Start& start, const std::string& what, Tally& tally,
                    const std::function<void(const DemoHarness&)>& alsoCheck = {}) {
  SCOPED_TRACE(what + " as " + start.target);
  {
    DemoHarness demo;
    demo.WritePictures(NumberedPicture(60, 40, 1), NumberedPicture(24, 16, 2));
    demo.WriteFile(start.target, start.bytes);
    demo.Start();
    const auto& boxes = demo.Desktop().ErrorBoxes();
    ASSERT_LE(boxes.size(), 1u);
    if (alsoCheck) alsoCheck(demo);
    ++tally.starts;
    tally.boxes += static_cast<int>(boxes.size());
    tally.drags += GrabPoint(demo.Form()).has_value();
    if (!boxes.empty()) {
      EXPECT_FALSE(boxes[0].text.empty());
    }
    ASSERT_TRUE(demo.Desktop().IsVisible(demo.Form().Handle()));
    ASSERT_TRUE(WindowWorks(demo));
  }
  // Closing ran FormDestroy: no bitmap or canvas outlives the program, loaded or not.
  EXPECT_EQ(LiveObjects::Now(), LiveObjects{});
}

TEST(DamagedInput, EveryStartShowsAtMostOneBoxAndLeavesAWorkingWindow) {
  const std::uint64_t seed = ChosenSeed();
  std::printf("damage seed %llu (QUENMARK_RELIABILITY_SEED=%llu replays it)\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed));
  DamageRandom random(seed);
  const std::vector<Seed> seeds = ValidSeeds();
  ASSERT_GT(seeds.size(), 50u) << "the sample suite is missing from " << QUENMARK_TEST_DATA_DIR;
  int n = 0;
  Tally tally;
  for (const Seed& valid : seeds) {
    for (int kind = 0; kind < static_cast<int>(Damage::Count); ++kind) {
      const DamagedFile damaged = Damaged(valid.bytes, static_cast<Damage>(kind), random);
      ExpectSurvives({++n % 2 ? "back.bmp" : "fore.bmp", damaged.bytes}, valid.name + ", " + damaged.what, tally);
      if (HasFatalFailure()) return;
    }
  }
  std::printf("%d starts, %d with an error box, %d with a drag\n", tally.starts, tally.boxes, tally.drags);
}

// The suite's bad files as they are, each in either place. Those damaged only in fields that
// say nothing about the pixels (a density, the file size, the image size) load as the
// 127 x 64 picture they hold, without a box.
TEST(DamagedInput, BadSampleFilesInEitherPlace) {
  const std::set<std::string> intact = {"b/baddens1.bmp", "b/baddens2.bmp", "b/badfilesize.bmp", "b/badbitssize.bmp"};
  Tally tally;
  int intactSeen = 0;
  for (const Seed& bad : FilesIn(fs::path(QUENMARK_TEST_DATA_DIR) / "bmpsuite" / "b")) {
    const bool isIntact = intact.contains(bad.name);
    intactSeen += isIntact;
    for (const std::string target : {"back.bmp", "fore.bmp"}) {
      std::function<void(const DemoHarness&)> loaded;
      if (isIntact)
        loaded = [&target](const DemoHarness& demo) {
          EXPECT_TRUE(demo.Desktop().ErrorBoxes().empty());
          const TRect layer = LayerBounds(target == "back.bmp" ? demo.Form().Image1 : demo.Form().Image2);
          EXPECT_EQ(layer.Width(), 127);
          EXPECT_EQ(layer.Height(), 64);
        };
      ExpectSurvives({target, bad.bytes}, bad.name, tally, loaded);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_EQ(intactSeen, static_cast<int>(intact.size()));
}

}  // namespace
