// A save that fails half-way, as on a full disk (a file size limit), keeps the previous
// merge.bmp byte for byte and gives back the screen's device context.

#include <gtest/gtest.h>

#include <string>

#include "FileSizeLimit.h"
#include "MergeScene.h"
#include "base/FileMessages.h"

namespace {

TEST(Merge, AFailedWriteKeepsThePreviousFile) {
  Scene s;
  const Bytes old = s.Merge();
  ASSERT_FALSE(old.empty());
  s.demo.PlaceForeground(TPoint(150, 160), TPoint(50, 40));
  {
    const FileSizeLimit full(old.size() / 2);
    s.demo.ClickMerge();
  }
  s.ExpectFailedClickKeptEverything(old, std::string(file_messages::kWriteError) + ".");
}

}  // namespace
