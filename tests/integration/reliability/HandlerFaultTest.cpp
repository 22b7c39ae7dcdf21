// Handlers that fail: an exception from any of the main window's handlers is reported once
// and the program goes on (the next drag and merge work); one from FormDestroy is reported
// and the shutdown still releases everything. The whole program, entry included, is run
// the same way in a process of its own below (ProgramRun).

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "DemoChecks.h"
#include "graphics/LiveCounts.h"
#include "runtime/Application.h"

namespace {

// Makes the first call of one of the window's handlers raise what `raise` raises.
struct FailingHandler {
  const char* name;
  const char* box;  // the error box's text
  std::function<void(TForm1&, std::function<void()> raise)> install;
};

template <class Event>
void FailFirstCall(Event& event, std::function<void()> raise) {
  event = [original = event, raise, failed = false](auto... args) mutable {
    if (!failed) {
      failed = true;
      raise();
    }
    original(args...);
  };
}

const FailingHandler kHandlers[] = {
    {"MouseDown", "Image2MouseDown failed.",
     [](TForm1& f, auto raise) { FailFirstCall(f.Image2->OnMouseDown, raise); }},
    {"MouseMove", "Image2MouseMove failed.",
     [](TForm1& f, auto raise) { FailFirstCall(f.Image2->OnMouseMove, raise); }},
    {"MouseUp", "Image2MouseUp failed.", [](TForm1& f, auto raise) { FailFirstCall(f.Image2->OnMouseUp, raise); }},
    {"Click", "Button1Click failed.", [](TForm1& f, auto raise) { FailFirstCall(f.Button1->OnClick, raise); }},
};

struct Raised {
  const char* name;
  bool ours;  // an Exception with a message, or something else (reported with no text)
  std::function<void(const std::string&)> raise;
};

const Raised kRaised[] = {
    {"Exception", true, [](const std::string& m) { throw Exception(m); }},
    {"OutOfMemory", false, [](const std::string&) { throw std::bad_alloc(); }},
    {"Foreign", false, [](const std::string& m) { throw std::runtime_error(m); }},
};

void PrintTo(const FailingHandler& handler, std::ostream* out) { *out << handler.name; }
void PrintTo(const Raised& raised, std::ostream* out) { *out << raised.name; }

class HandlerFault : public testing::TestWithParam<std::tuple<FailingHandler, Raised>> {};

TEST_P(HandlerFault, IsReportedOnceAndTheWindowGoesOn) {
  // Named references, not a structured binding: Clang before 16 cannot capture a binding in
  // a lambda.
  const FailingHandler& handler = std::get<0>(GetParam());
  const Raised& raised = std::get<1>(GetParam());
  DemoHarness demo;
  demo.WritePictures(NumberedPicture(60, 40, 1), NumberedPicture(24, 16, 2));
  demo.Start();
  std::string message = handler.box;
  message.pop_back();  // the box adds the full stop
  handler.install(demo.Form(), [&raised, message] { raised.raise(message); });

  // Press, move and release on the foreground, then Merge: the failing handler runs once.
  demo.DragForeground(TPoint(4, 4), TPoint(demo.Form().Image1->Left + 20, demo.Form().Image1->Top + 9), 2);
  demo.ClickMerge();
  const auto& boxes = demo.Desktop().ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, raised.ours ? handler.box : "");
  EXPECT_EQ(OutstandingScreenDCs(), 0);

  demo.Desktop().ClearErrorBoxes();
  EXPECT_TRUE(WindowWorks(demo));
}

INSTANTIATE_TEST_SUITE_P(Reliability, HandlerFault,
                         testing::Combine(testing::ValuesIn(kHandlers), testing::ValuesIn(kRaised)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "Raises" + std::get<1>(info.param).name;
                         });

TEST(HandlerFault, FormDestroyThatRaisesIsReportedAndTheShutdownFinishes) {
  const LiveObjects atStart = LiveObjects::Now();
  int reports = 0;
  std::string reported;
  {
    DemoHarness demo;
    demo.WritePictures(NumberedPicture(60, 40, 1), NumberedPicture(24, 16, 2));
    demo.Start();
    demo.Form().OnDestroy = [original = demo.Form().OnDestroy](TObject* sender) {
      original(sender);
      throw Exception("FormDestroy failed");
    };
    // The desktop that would show the box goes with the application; count the reports.
    Application->OnException = [&](TObject*, Exception* e) {
      ++reports;
      reported = e->Message();
    };
    demo.Stop();
  }
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reported, "FormDestroy failed");
  EXPECT_EQ(LiveObjects::Now(), atStart) << "the controls and bitmaps were not all destroyed";
}

}  // namespace
