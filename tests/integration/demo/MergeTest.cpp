// The "Merge" button on the headless desktop: merge.bmp holds what the screen shows under the
// background's rectangle, whatever covers it, and a failed save reports once and loses
// nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MergeScene.h"
#include "base/FileMessages.h"
#include "graphics/LiveCounts.h"

namespace {

using backend::HeadlessBackend;

TEST(Merge, TheFileHoldsTheScreenUnderTheBackgroundInTheDisplayDepth) {
  for (const int bits : {32, 24}) {
    SCOPED_TRACE(std::to_string(bits) + " bits per pixel");
    Scene s;
    s.demo.PlaceForeground(TPoint(150, 160), TPoint(50, 40), 2);
    s.demo.Desktop().SetBitsPerPixel(bits);
    const PixelBuffer file = PixelsOfMerge(s.Merge(), 300, 200, bits);
    EXPECT_TRUE(SamePicture(file, s.ScreenUnderBackground()));
    // The wrapped foreground is in it: its top-left pixel, at (150, 160) outside the
    // background, comes back in one background width and height away; its bottom-right
    // pixel lies over the background where it is. The background shows elsewhere.
    const PixelBuffer fore = NumberedPictureWithWhite(100, 80, 2);
    EXPECT_EQ(file.At(150 + 300 - 195, 160 + 200 - 200), fore.At(0, 0));
    EXPECT_EQ(file.At(150 + 99 - 195, 160 + 79 - 200), fore.At(99, 79));
    EXPECT_EQ(file.At(150, 100), NumberedPicture(300, 200, 1).At(150, 100));
    EXPECT_TRUE(s.demo.Desktop().ErrorBoxes().empty());
  }
}

TEST(Merge, AWindowOverTheBackgroundShowsInTheFile) {
  Scene s;
  const Pixel colour = RgbPixel(0x12, 0x34, 0x56);
  const TPoint at = s.demo.ClientToScreen(TPoint(400, 350));  // over the bottom-right part
  s.demo.Desktop().AddForeignWindow(Bounds(at.x, at.y, 200, 30), colour);
  const PixelBuffer file = PixelsOfMerge(s.Merge(), 300, 200, 32);
  EXPECT_TRUE(SamePicture(file, s.ScreenUnderBackground()));
  EXPECT_EQ(file.At(205, 150), colour);
  EXPECT_EQ(file.At(299, 179), colour);
  EXPECT_EQ(file.At(204, 150), NumberedPicture(300, 200, 1).At(204, 150));
  EXPECT_EQ(file.At(205, 180), NumberedPicture(300, 200, 1).At(205, 180));
}

TEST(Merge, TheButtonShowsWhereTheBackgroundReachesUnderIt) {
  Scene s(600, 580);  // at (45, 10); the button covers (560, 552)-(681, 593)
  const PixelBuffer file = PixelsOfMerge(s.Merge(), 600, 580, 32);
  EXPECT_TRUE(SamePicture(file, s.ScreenUnderBackground()));
  EXPECT_EQ(file.At(560 - 45, 552 - 10), HeadlessBackend::kButtonBorderColour);
  EXPECT_EQ(file.At(600 - 45, 570 - 10), HeadlessBackend::kButtonFaceColour);
  EXPECT_EQ(file.At(599, 579), HeadlessBackend::kButtonFaceColour);
  EXPECT_EQ(file.At(514, 579), NumberedPicture(600, 580, 1).At(514, 579));
}

// A 701 x 611 background stands at (-5, -5): the rectangle read reaches past the client area
// over the window's frame (title bar above, border on the other sides) and the desktop.
TEST(Merge, ABackgroundLargerThanTheClientAreaCatchesTheFrameAndTheDesktop) {
  Scene s(701, 611);
  const PixelBuffer file = PixelsOfMerge(s.Merge(), 701, 611, 32);
  EXPECT_TRUE(SamePicture(file, s.ScreenUnderBackground()));
  const auto at = [&](int clientX, int clientY) { return file.At(clientX + 5, clientY + 5); };
  const int border = HeadlessBackend::kBorder;
  EXPECT_EQ(at(-1, 300), HeadlessBackend::kFrameColour);
  EXPECT_EQ(at(-border, 300), HeadlessBackend::kFrameColour);
  EXPECT_EQ(at(-border - 1, 300), HeadlessBackend::kDesktopColour);
  EXPECT_EQ(at(300, -1), HeadlessBackend::kTitleBarColour);
  EXPECT_EQ(at(690, 300), HeadlessBackend::kFrameColour);
  EXPECT_EQ(at(690 + border, 300), HeadlessBackend::kDesktopColour);
  EXPECT_EQ(at(300, 601 + border - 1), HeadlessBackend::kFrameColour);
  EXPECT_EQ(at(300, 601 + border), HeadlessBackend::kDesktopColour);
  EXPECT_EQ(at(0, 0), NumberedPicture(701, 611, 1).At(5, 5));
}

TEST(Merge, AfterAFailedLoadTheDesignedSquareIsTaken) {
  DemoHarness demo;
  demo.WritePicture("fore.bmp", NumberedPicture(100, 80, 2));
  demo.Start();  // back.bmp is missing
  demo.Desktop().ClearErrorBoxes();
  demo.ClickMerge();
  const PixelBuffer file = PixelsOfMerge(demo.ReadFile("merge.bmp").value_or(Bytes{}), 121, 121, 32);
  EXPECT_TRUE(SamePicture(file, demo.ScreenAt(Bounds(8, 8, 121, 121))));
  EXPECT_TRUE(SamePicture(file, SolidPicture(121, 121, demo.FormColour())));
  EXPECT_TRUE(demo.Desktop().ErrorBoxes().empty());
}

TEST(Merge, AnEmptyBackgroundGivesAZeroByteFileAndNoMessage) {
  DemoHarness demo;
  demo.WriteFile("back.bmp", {});
  demo.WritePicture("fore.bmp", NumberedPicture(100, 80, 2));
  demo.WriteFile("merge.bmp", {'o', 'l', 'd'});
  demo.Start();
  demo.ClickMerge();
  EXPECT_EQ(demo.ReadFile("merge.bmp"), Bytes{});
  EXPECT_TRUE(demo.Desktop().ErrorBoxes().empty());
  EXPECT_EQ(OutstandingScreenDCs(), 0);
}

TEST(Merge, EachClickReplacesTheFile) {
  Scene s;
  const Bytes first = s.Merge();
  EXPECT_TRUE(SamePicture(PixelsOfMerge(first, 300, 200, 32), s.ScreenUnderBackground()));
  s.demo.PlaceForeground(TPoint(420, 350), TPoint(50, 40));
  const Bytes second = s.Merge();
  EXPECT_NE(second, first);
  EXPECT_TRUE(SamePicture(PixelsOfMerge(second, 300, 200, 32), s.ScreenUnderBackground()));
  EXPECT_EQ(Entries(s.demo.Folder()), (std::vector<std::string>{"back.bmp", "fore.bmp", "merge.bmp"}));
}

TEST(Merge, AFileThatCannotBeCreatedIsReportedOnceAndChangesNothing) {
  Scene s;
  std::filesystem::create_directory(s.demo.Folder() / "merge.bmp");
  s.demo.ClickMerge();
  EXPECT_EQ(
      s.demo.Desktop().ErrorBoxes(),
      (std::vector<HeadlessBackend::ErrorBox>{{"quenmark-demo", file_messages::CannotCreate("merge.bmp") + "."}}));
  EXPECT_EQ(OutstandingScreenDCs(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(s.demo.Folder() / "merge.bmp"));
  EXPECT_TRUE(std::filesystem::is_empty(s.demo.Folder() / "merge.bmp"));
  EXPECT_EQ(Entries(s.demo.Folder()), (std::vector<std::string>{"back.bmp", "fore.bmp", "merge.bmp"}));

  // The program carries on: a drag works, and once the name is free a click saves.
  s.demo.PlaceForeground(TPoint(150, 160), TPoint(50, 40));
  EXPECT_EQ(LayerBounds(s.demo.Form().Image2), Bounds(150, 160, 100, 80));
  std::filesystem::remove(s.demo.Folder() / "merge.bmp");
  s.demo.Desktop().ClearErrorBoxes();
  EXPECT_TRUE(SamePicture(PixelsOfMerge(s.Merge(), 300, 200, 32), s.ScreenUnderBackground()));
  EXPECT_TRUE(s.demo.Desktop().ErrorBoxes().empty());
}

// A screen that cannot be read keeps the previous merge.bmp byte for byte and gives back the
// screen's device context. (A write that fails is in posix/MergeWriteFaultTest.cpp, where a
// full disk can be made.)
TEST(Merge, AFailedCaptureKeepsThePreviousFile) {
  Scene s;
  const Bytes old = s.Merge();
  ASSERT_FALSE(old.empty());
  s.demo.PlaceForeground(TPoint(150, 160), TPoint(50, 40));
  s.demo.Desktop().FailNextScreenRead("Screen read failed");
  s.demo.ClickMerge();
  s.ExpectFailedClickKeptEverything(old, "Screen read failed.");
}

}  // namespace
