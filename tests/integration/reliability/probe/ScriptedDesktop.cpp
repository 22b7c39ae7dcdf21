// The demo program as it ships (its own entry and WinMain), on a headless desktop that plays a
// short session once the window is up, so the reliability tests can run the whole process
// and look at its exit code. The desktop prints every error box as it comes up, and at the
// very end how many bitmaps, canvases and screen device contexts are still alive.
//
// The session: drag the foreground (its first move handler raises), click Merge, then ask
// the window to close; FormDestroy raises after doing its work.
//
// This file's CreateBackend takes the place of the headless library's: the linker only pulls
// that one in when nothing else defines it.

#include <cstdio>
#include <memory>

#include "Unit1.h"
#include "backend/headless/HeadlessBackend.h"
#include "base/Exception.h"
#include "graphics/Bitmap.h"
#include "graphics/LiveCounts.h"

namespace {

class ScriptedDesktop : public backend::HeadlessBackend {
 public:
  [[noreturn]] void EndProcess(int exitCode) override {
    std::printf("live: %d bitmaps, %d canvases, %d screen DCs\n", LiveBitmaps(), LiveCanvases(),
                OutstandingScreenDCs());
    HeadlessBackend::EndProcess(exitCode);
  }

  void ShowErrorBox(const std::string& caption, const std::string& text) override {
    std::printf("box: %s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
    HeadlessBackend::ShowErrorBox(caption, text);
  }

  void Run() override {
    if (!scripted_ && Form1 && Form1->HandleAllocated()) {
      scripted_ = true;
      Script(*Form1);
    }
    HeadlessBackend::Run();
  }

 private:
  void Script(TForm1& form) {
    form.Image2->OnMouseMove = [original = form.Image2->OnMouseMove, failed = false](TObject* sender, TShiftState shift,
                                                                                     int x, int y) mutable {
      if (!failed) {
        failed = true;
        throw Exception("Image2MouseMove failed");
      }
      original(sender, shift, x, y);
    };
    form.OnDestroy = [original = form.OnDestroy](TObject* sender) {
      original(sender);
      throw Exception("FormDestroy failed");
    };
    const TPoint grab = form.ClientToScreen(
        TPoint(form.Image2->Left + form.Image2->Width / 2, form.Image2->Top + form.Image2->Height / 2));
    Drag(grab, TPoint(grab.x + 30, grab.y + 20), backend::MouseButton::Left, 3);
    Wait(kDoubleClickTime + 1);
    const TRect button = ButtonRect(Buttons(form.Handle()).at(0));
    Click((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
    RequestClose(form.Handle());
  }

  bool scripted_ = false;
};

}  // namespace

namespace backend {

std::unique_ptr<Backend> CreateBackend(int /*argc*/, char** /*argv*/) { return std::make_unique<ScriptedDesktop>(); }

}  // namespace backend
