// The whole start of the demo on arbitrary bytes: they become QUENMARK_FUZZ_PICTURE
// ("back.bmp" or "fore.bmp"; the other picture is a valid one), the main window is created
// on the headless desktop (running FormCreate), the foreground is dragged a little and
// Merge is clicked. A fault is: more than one error box at start-up, an error box from the
// drag or the merge, no merge.bmp, or a bitmap, canvas or screen device context still alive
// once the program has closed; the sanitizers catch the rest.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoHarness.h"
#include "graphics/LiveCounts.h"

namespace {

namespace fs = std::filesystem;
using backend::HeadlessBackend;

// The program's folder for the whole process, in memory where possible: every run writes
// three files.
DemoHarness& Demo() {
  static DemoHarness demo(fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  return demo;
}

// The centre of the part of Image2 inside the client area, when a press there reaches it (the
// wrap copies above it take no mouse input; the button does).
bool GrabPoint(const TForm1& form, TPoint& grab) {
  TRect visible;
  if (!IntersectRect(visible, LayerBounds(form.Image2), form.ClientRect)) return false;
  grab = TPoint((visible.Left + visible.Right) / 2, (visible.Top + visible.Bottom) / 2);
  return !PtInRect(form.Button1->BoundsRect, grab);
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fault: %s\n", what);
  __builtin_trap();
}

// The layout the form description gives, which a failed load must leave as it is.
bool HasDesignedLayout(const TForm1& form) {
  const TImage* const layers[] = {form.Image1, form.Image2, form.Image3, form.Image4, form.Image5};
  for (int i = 0; i < 5; ++i) {
    const TImage* layer = layers[i];
    if (layer->Left != 8 + 128 * i || layer->Top != 8 || layer->Width != 121 || layer->Height != 121 ||
        layer->Picture->Graphic != nullptr || layer->Stretch || layer->Transparent)
      return false;
  }
  return true;
}

// After a failed load, what follows (showing the window, the drag, the merge) is the same
// whatever the bytes were, since the layout is the designed one. It is played in full for
// the first rejected inputs only; later ones end once the layout is checked, so the search
// spends its time on new inputs.
constexpr int kFullRejectedRuns = 64;
int rejectedRuns = 0;

void RunDemo(DemoHarness& demo) {
  demo.NewApplication(std::make_unique<HeadlessBackend>());
  demo.CreateForm();
  const HeadlessBackend& desktop = demo.Desktop();
  Check(desktop.ErrorBoxes().size() <= 1, "more than one error box at start-up");
  if (!desktop.ErrorBoxes().empty()) {
    Check(HasDesignedLayout(demo.Form()), "a failed load changed the layout");
    if (++rejectedRuns > kFullRejectedRuns) return;
  }
  demo.Show();
  Check(desktop.IsVisible(demo.Form().Handle()), "the window is not shown");
  const std::size_t boxes = desktop.ErrorBoxes().size();

  TPoint grab;
  if (GrabPoint(demo.Form(), grab)) {
    demo.Press(grab);
    demo.Move(TPoint(grab.x - 7, grab.y + 5));
    demo.Move(TPoint(grab.x - 300, grab.y - 200));  // past the client area's edges
    demo.Release();
  }
  ::unlink("merge.bmp");
  demo.ClickMerge();
  Check(desktop.ErrorBoxes().size() == boxes, "an error box from the drag or the merge");
  Check(fs::exists("merge.bmp"), "Merge wrote no merge.bmp");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string fuzzed = QUENMARK_FUZZ_PICTURE;
  // A valid picture with white in it, for the place the input does not take.
  if (fuzzed == "back.bmp")
    Demo().WritePicture("fore.bmp", NumberedPictureWithWhite(16, 12, 1));
  else
    Demo().WritePicture("back.bmp", NumberedPictureWithWhite(40, 30, 2));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DemoHarness& demo = Demo();
  demo.WriteFile(QUENMARK_FUZZ_PICTURE, std::vector<std::uint8_t>(data, data + size));
  RunDemo(demo);
  demo.Stop();
  Check(LiveBitmaps() == 0 && LiveCanvases() == 0 && OutstandingScreenDCs() == 0,
        "a bitmap, canvas or screen device context outlived the program");
  return 0;
}
