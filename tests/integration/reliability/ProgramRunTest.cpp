// The whole program in a process of its own, entry and WinMain as shipped, on a scripted
// headless desktop (probe/ScriptedDesktop.cpp): damaged pictures, a move handler that
// raises, a merge that cannot be written, a FormDestroy that raises. Each failure shows one
// box, in order; the shutdown still releases every object and the exit code is 0 (a leak
// found at exit would change it).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoHarness.h"
#include "ProgramRun.h"
#include "graphics/bmp/BmpEncoder.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgramRun, EveryFailureIsOneBoxAndTheProgramEndsWithZero) {
  const std::vector<std::uint8_t> valid = EncodeBmp(NumberedPicture(60, 40, 1), 24);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> back;
    bool mergeIsAFolder;
    const char* boxes;  // the error boxes, in order
  } const cases[] = {
      {"valid pictures", valid, false,
       "box: reliability_probe: Image2MouseMove failed.\n"
       "box: reliability_probe: FormDestroy failed.\n"},
      {"back.bmp shorter than its header",
       {'B', 'M', 0, 0, 0},
       true,
       "box: reliability_probe: Stream read error.\n"
       "box: reliability_probe: Image2MouseMove failed.\n"
       "box: reliability_probe: Cannot create file merge.bmp.\n"
       "box: reliability_probe: FormDestroy failed.\n"},
      {"back.bmp not a bitmap", std::vector<std::uint8_t>(valid.begin() + 1, valid.end()), false,
       "box: reliability_probe: Bitmap image is not valid.\n"
       "box: reliability_probe: Image2MouseMove failed.\n"
       "box: reliability_probe: FormDestroy failed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DemoHarness folder;  // not started: only its folder is used
    folder.WriteFile("back.bmp", c.back);
    folder.WritePicture("fore.bmp", NumberedPicture(24, 16, 2));
    if (c.mergeIsAFolder) fs::create_directory(folder.Folder() / "merge.bmp");
    const ProgramRun run = RunProgram(RELIABILITY_PROBE, folder.Folder());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, std::string(c.boxes) + "live: 0 bitmaps, 0 canvases, 0 screen DCs\n");
    EXPECT_EQ(fs::is_regular_file(folder.Folder() / "merge.bmp"), !c.mergeIsAFolder);
  }
}

}  // namespace
