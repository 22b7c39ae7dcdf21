// Faults during Merge: the screen read fails, the write stops at the first byte or halfway
// (a file size limit), merge.bmp cannot be created (it is a folder; the current folder is
// gone; both the folder and merge.bmp are read-only). Each click shows one error box, leaves the previous
// merge.bmp byte for byte, leaves no stray file, gives back the screen device context, the
// screen canvas and the capture bitmap, and the next click succeeds once the fault is gone.

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "AsUnprivilegedUser.h"
#include "DemoChecks.h"
#include "FileSizeLimit.h"
#include "base/FileMessages.h"
#include "graphics/LiveCounts.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

struct Fault {
  const char* name;
  std::string message;  // the text of the one error box
  // Sets the fault up just before the click; what it returns undoes it.
  std::function<std::function<void()>(DemoHarness&, std::size_t previousSize)> arm;
};

const Fault kFaults[] = {
    {"ScreenRead", "The screen cannot be read.",
     [](DemoHarness& demo, std::size_t) {
       demo.Desktop().FailNextScreenRead("The screen cannot be read");
       return std::function<void()>([] {});
     }},
    {"WriteFailsAtFirstByte", std::string(file_messages::kWriteError) + ".",
     [](DemoHarness&, std::size_t) {
       auto limit = std::make_shared<FileSizeLimit>(0);
       return std::function<void()>([limit]() mutable { limit.reset(); });
     }},
    {"WriteStopsHalfway", std::string(file_messages::kWriteError) + ".",
     [](DemoHarness&, std::size_t previousSize) {
       auto limit = std::make_shared<FileSizeLimit>(previousSize / 2);
       return std::function<void()>([limit]() mutable { limit.reset(); });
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
    {"CurrentFolderRemoved", file_messages::CannotCreate("merge.bmp") + ".",
     [](DemoHarness& demo, std::size_t) {
       const fs::path gone = demo.Folder() / "gone";
       fs::create_directory(gone);
       fs::current_path(gone);
       fs::remove(gone);
       return std::function<void()>([folder = demo.Folder()] { fs::current_path(folder); });
     }},
    {"FolderAndFileReadOnly", file_messages::CannotCreate("merge.bmp") + ".",
     [](DemoHarness& demo, std::size_t) {
       // Nothing can be made in the folder, and merge.bmp cannot be written in place either.
       const fs::path file = demo.Folder() / "merge.bmp";
       const fs::perms fileWas = fs::status(file).permissions();
       fs::permissions(file, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
       fs::permissions(demo.Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       auto unprivileged = std::make_shared<AsUnprivilegedUser>();
       return std::function<void()>([unprivileged, folder = demo.Folder(), file, fileWas]() mutable {
         unprivileged.reset();
         fs::permissions(folder, fs::perms::owner_all);
         fs::permissions(file, fileWas);
       });
     }},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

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

INSTANTIATE_TEST_SUITE_P(Reliability, MergeFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
