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
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "Unit1.h"
#include "backend/headless/HeadlessBackend.h"
#include "graphics/Bitmap.h"
#include "graphics/DeviceContext.h"
#include "graphics/LiveCounts.h"
#include "graphics/bmp/BmpEncoder.h"
#include "runtime/Application.h"

namespace {

namespace fs = std::filesystem;
using backend::HeadlessBackend;

void WriteBytes(const char* name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// A valid picture with white in it, for the place the input does not take.
void WriteValidPicture(const char* name, int width, int height) {
  PixelBuffer pixels(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.row(y)[x] = (x + y) % 5 == 0 ? 0xFFFFFFFFu : RgbPixel(static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7), 0x40);
  WriteBytes(name, EncodeBmp(pixels, 24));
}

bool Inside(TPoint p, const TControl* c) {
  return p.x >= c->Left && p.x < c->Left + c->Width && p.y >= c->Top && p.y < c->Top + c->Height;
}

// The centre of the part of Image2 inside the client area, when a press there reaches it (the
// wrap copies above it take no mouse input; the button does).
bool GrabPoint(const TForm1& form, TPoint& grab) {
  TRect visible;
  const TRect image2 = Bounds(form.Image2->Left, form.Image2->Top, form.Image2->Width, form.Image2->Height);
  if (!IntersectRect(visible, image2, form.ClientRect)) return false;
  grab = TPoint((visible.Left + visible.Right) / 2, (visible.Top + visible.Bottom) / 2);
  return !Inside(grab, form.Button1);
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
// the first rejected inputs only; later ones end once the layout is checked, which makes the
// search several times faster.
constexpr int kFullRejectedRuns = 64;
int rejectedRuns = 0;

void RunDemo(HeadlessBackend& desktop) {
  Application->Initialize();
  Application->CreateForm(Form1);
  Check(desktop.ErrorBoxes().size() <= 1, "more than one error box at start-up");
  if (!desktop.ErrorBoxes().empty()) {
    Check(HasDesignedLayout(*Form1), "a failed load changed the layout");
    if (++rejectedRuns > kFullRejectedRuns) return;
  }
  Application->Run();
  Check(desktop.IsVisible(Form1->Handle()), "the window is not shown");
  const std::size_t boxes = desktop.ErrorBoxes().size();

  TPoint grab;
  if (GrabPoint(*Form1, grab)) {
    const TPoint at = Form1->ClientToScreen(grab);
    desktop.MouseMove(at.x, at.y);
    desktop.MousePress(backend::MouseButton::Left);
    desktop.MouseMove(at.x - 7, at.y + 5);
    desktop.MouseMove(at.x - 300, at.y - 200);  // past the client area's edges
    desktop.MouseRelease(backend::MouseButton::Left);
    desktop.Wait(HeadlessBackend::kDoubleClickTime + 1);
  }
  const TRect button = desktop.ButtonRect(desktop.Buttons(Form1->Handle()).at(0));
  desktop.Click((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  ::unlink("merge.bmp");
  desktop.Run();
  Check(desktop.ErrorBoxes().size() == boxes, "an error box from the drag or the merge");
  Check(fs::exists("merge.bmp"), "Merge wrote no merge.bmp");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A folder of its own, in memory where possible: every run writes three files.
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string folder = (base / "quenmark-fuzz-XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  fs::current_path(folder);
  static const std::string removeAtExit = folder;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(removeAtExit, ignored);
  });
  const std::string fuzzed = QUENMARK_FUZZ_PICTURE;
  if (fuzzed == "back.bmp") WriteValidPicture("fore.bmp", 16, 12);
  else WriteValidPicture("back.bmp", 40, 30);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteBytes(QUENMARK_FUZZ_PICTURE, std::span<const std::uint8_t>(data, size));
  ResetDragState();
  {
    auto windowSystem = std::make_unique<HeadlessBackend>();
    HeadlessBackend& desktop = *windowSystem;
    TApplication application(std::move(windowSystem), "quenmark-demo");
    RunDemo(desktop);
  }
  Form1 = nullptr;
  Check(LiveBitmaps() == 0 && LiveCanvases() == 0 && OutstandingScreenDCs() == 0,
        "a bitmap, canvas or screen device context outlived the program");
  return 0;
}
