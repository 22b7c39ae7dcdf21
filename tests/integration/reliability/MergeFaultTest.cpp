// Faults during Merge: the screen read fails, merge.bmp cannot be created (it is a folder), and
// the faults only one system can set up (MergeFaults.h). Each click shows one error box, leaves
// the previous merge.bmp byte for byte, leaves no stray file, gives back the screen device
// context, the screen canvas and the capture bitmap, and the next click succeeds once the fault
// is gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DemoChecks.h"
#include "MergeFaults.h"
#include "base/FileMessages.h"
#include "graphics/LiveCounts.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::vector<Fault> MergeFaults() {
  std::vector<Fault> faults = {
      {"ScreenRead", "The screen cannot be read.",
       [](DemoHarness& demo, std::size_t) {
         demo.Desktop().FailNextScreenRead("The screen cannot be read");
         return std::function<void()>([] {});
       }},
      {"MergeBmpIsAFolder", file_messages::CannotCreate("merge.bmp") + ".",
       [](DemoHarness& demo, std::size_t) {
         const fs::path file = demo.Folder() / "merge.bmp";
         const fs::path kept = demo.Folder() / "kept.bmp";
         fs::rename(file, kept);
         fs::create_directory(file);
         demo.WriteFile("merge.bmp/inside", {1, 2, 3});
         return std::function<void()>([file, kept] {
           EXPECT_TRUE(fs::is_directory(file));
           EXPECT_EQ(fs::file_size(file / "inside"), 3u);
           fs::remove_all(file);
           fs::rename(kept, file);
         });
       }},
  };
  for (Fault& fault : SystemMergeFaults()) faults.push_back(std::move(fault));
  return faults;
}

class MergeFault : public testing::TestWithParam<Fault> {};

TEST_P(MergeFault, OneBoxThePreviousFileKeptEverythingReleasedAndTheNextClickWorks) {
  const Fault& fault = GetParam();
  DemoHarness demo;
  demo.WritePictures(NumberedPicture(60, 40, 1), NumberedPicture(24, 16, 2));
  demo.Start();
  demo.ClickMerge();
  ASSERT_TRUE(demo.Desktop().ErrorBoxes().empty());
  const auto previous = demo.ReadFile("merge.bmp");
  ASSERT_TRUE(previous && !previous->empty());
  // Lay the foreground over the background so that a new capture would differ.
  const TImage* back = demo.Form().Image1;
  demo.DragForeground(TPoint(5, 5), TPoint(back->Left + 45, back->Top + 30), 3);
  const std::set<std::string> files = Names(demo.Folder());
  const LiveObjects before = LiveObjects::Now();

  const auto undo = fault.arm(demo, previous->size());
  demo.ClickMerge();
  undo();

  const auto& boxes = demo.Desktop().ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, fault.message);
  EXPECT_EQ(boxes[0].caption, "quenmark-demo");
  EXPECT_EQ(demo.ReadFile("merge.bmp"), previous) << "the previous merge.bmp changed";
  EXPECT_EQ(Names(demo.Folder()), files) << "a stray file was left behind";
  EXPECT_EQ(LiveObjects::Now(), before);
  EXPECT_EQ(OutstandingScreenDCs(), 0);

  demo.Desktop().ClearErrorBoxes();
  EXPECT_TRUE(WindowWorks(demo));
  EXPECT_NE(demo.ReadFile("merge.bmp"), previous);
  EXPECT_EQ(LiveObjects::Now(), before);
}

INSTANTIATE_TEST_SUITE_P(Reliability, MergeFault, testing::ValuesIn(MergeFaults()),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
