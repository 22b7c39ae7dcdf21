// A save that fails half-way, as on a full disk (a file size limit), keeps the previous
// merge.bmp byte for byte and gives back the screen's device context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "MergeScene.h"
#include "base/FileMessages.h"

namespace {

using backend::HeadlessBackend;

TEST(Merge, AFailedWriteKeepsThePreviousFile) {
  Scene s;
  const Bytes old = s.Merge();
  ASSERT_FALSE(old.empty());
  s.demo.PlaceForeground(TPoint(150, 160), TPoint(50, 40));
  {
    const FileSizeLimit full(old.size() / 2);
    s.demo.ClickMerge();
  }
  EXPECT_EQ(s.demo.Desktop().ErrorBoxes(),
            (std::vector<HeadlessBackend::ErrorBox>{{"quenmark-demo", std::string(file_messages::kWriteError) + "."}}));
  EXPECT_EQ(OutstandingScreenDCs(), 0);
  EXPECT_EQ(s.demo.ReadFile("merge.bmp"), old);
  EXPECT_EQ(Entries(s.demo.Folder()), (std::vector<std::string>{"back.bmp", "fore.bmp", "merge.bmp"}));

  s.demo.Desktop().ClearErrorBoxes();
  EXPECT_TRUE(SamePicture(PixelsOfMerge(s.Merge(), 300, 200, 32), s.ScreenUnderBackground()));
  EXPECT_TRUE(s.demo.Desktop().ErrorBoxes().empty());
}

}  // namespace
