// Mouse dispatch: which control gets which event, in which coordinates, with what shift state.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingBackend.h"
#include "controls/Button.h"
#include "controls/Form.h"
#include "controls/Image.h"

namespace {

using backend::MouseAction;
using backend::MouseButton;
constexpr MouseAction kPress = MouseAction::Press;
constexpr MouseAction kMove = MouseAction::Move;
constexpr MouseAction kRelease = MouseAction::Release;
constexpr MouseButton kNone = MouseButton::None;
constexpr MouseButton kLeft = MouseButton::Left;
constexpr MouseButton kRight = MouseButton::Right;
constexpr MouseButton kMiddle = MouseButton::Middle;

// Each flag adds a leading space and its name, so the text can follow the coordinates directly and
// is empty when no flag is set. The names are indexed by flag value, so their order must match the
// enumeration from ssShift to ssDouble.
std::string ShiftText(TShiftState s) {
  std::string text;
  const char* names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
  for (int f = ssShift; f <= ssDouble; ++f)
    if (s.Contains(static_cast<TShiftStateFlag>(f))) text += std::string(" ") + names[f];
  return text;
}

std::string ButtonText(TMouseButton b) { return b == mbLeft ? "left" : b == mbRight ? "right" : "middle"; }

// A form with two picture controls, B laid over A's lower right corner, that logs every event
// its controls get as "A down left 10,10 Left" and the like.
class DispatchForm {
 public:
  // A covers 10..59 and B 40..89 in both directions, so they share the square 40..59. B is created
  // and given its parent after A, which puts it on top there. The handlers are in place before the
  // form is shown.
  DispatchForm() {
    form->ClientWidth = 200;
    form->ClientHeight = 150;
    a->SetBounds(10, 10, 50, 50);
    b->SetBounds(40, 40, 50, 50);
    Log(a, "A");
    Log(b, "B");
    form->Show();
  }

  // The handlers keep `this` to reach the log, so a DispatchForm must stay where it was built.
  // They hold the name by value because the parameter is gone once this call returns. A test may
  // assign its own handler afterwards; that event then no longer writes the entry made here.
  void Log(TImage* image, std::string name) {
    image->Name = name;
    image->Parent = form;
    image->OnMouseDown = [this, name](TObject*, TMouseButton button, TShiftState s, int x, int y) {
      log.push_back(name + " down " + ButtonText(button) + " " + Point(x, y) + ShiftText(s));
    };
    image->OnMouseMove = [this, name](TObject*, TShiftState s, int x, int y) {
      log.push_back(name + " move " + Point(x, y) + ShiftText(s));
    };
    image->OnMouseUp = [this, name](TObject*, TMouseButton button, TShiftState s, int x, int y) {
      log.push_back(name + " up " + ButtonText(button) + " " + Point(x, y) + ShiftText(s));
    };
    image->OnClick = [this, name](TObject*) { log.push_back(name + " click"); };
  }
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

  // Members are built in this order: the form needs the address of the host, and both pictures
  // need the form as their owner.
  TestHost host;
  TForm* form = new TForm(&host);
  TImage* a = new TImage(form);
  TImage* b = new TImage(form);
  std::vector<std::string> log;
};

// One mouse event as the window system would send it, at a point in the form's client area. The
// state describes the buttons after the event: a press includes its own button, a release no
// longer does.
struct Step {
  MouseAction action;
  MouseButton button;
  unsigned state;
  int x, y;
};

// The expected entries are the whole log in order. An event that reaches no control leaves no
// entry, so there can be fewer entries than steps.
struct DispatchCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

using backend::kCtrl;
using backend::kDoubleClick;
using backend::kLeftHeld;
using backend::kMiddleHeld;
using backend::kRightHeld;
using backend::kShift;

// Logged coordinates are the client point less the control's corner: during A's drag, (-5, 300)
// less (10, 10) is -15,290. Only a left press captures, and its control then gets every event
// until the left release or the next left press. A click needs the left release inside the
// capturing control, whose right and lower edges are exclusive: 59,59 clicks A, 60,15 does not.
// The click is logged before the up event.
const DispatchCase kCases[] = {
    {"left drag keeps reaching the pressed control anywhere",
     {{kPress, kLeft, kLeftHeld, 20, 20},
      {kMove, kNone, kLeftHeld, 70, 70},
      {kMove, kNone, kLeftHeld, -5, 300},
      {kRelease, kLeft, 0, 190, 140},
      {kMove, kNone, 0, 70, 70}},
     {"A down left 10,10 Left", "A move 60,60 Left", "A move -15,290 Left", "A up left 180,130", "B move 30,30"}},
    {"right press captures nothing",
     {{kPress, kRight, kRightHeld, 20, 20},
      {kMove, kNone, kRightHeld, 150, 100},
      {kMove, kNone, kRightHeld, 50, 50},
      {kRelease, kRight, 0, 150, 100}},
     {"A down right 10,10 Right", "B move 10,10 Right"}},
    {"middle press captures nothing and clicks nothing",
     {{kPress, kMiddle, kMiddleHeld, 20, 20}, {kRelease, kMiddle, 0, 21, 21}, {kMove, kNone, 0, 150, 100}},
     {"A down middle 10,10 Middle", "A up middle 11,11"}},
    {"the later control is on top where they overlap",
     {{kMove, kNone, 0, 45, 45},
      {kPress, kLeft, kLeftHeld, 45, 45},
      {kRelease, kLeft, 0, 45, 45},
      {kMove, kNone, 0, 30, 30}},
     {"B move 5,5", "B down left 5,5 Left", "B click", "B up left 5,5", "A move 20,20"}},
    {"left press and release over the control is a click, released elsewhere it is not",
     {{kPress, kLeft, kLeftHeld, 15, 15},
      {kRelease, kLeft, 0, 59, 59},
      {kPress, kLeft, kLeftHeld, 15, 15},
      {kRelease, kLeft, 0, 60, 15}},
     {"A down left 5,5 Left", "A click", "A up left 49,49", "A down left 5,5 Left", "A up left 50,5"}},
    {"the second press of a double click is a press with ssDouble",
     {{kPress, kLeft, kLeftHeld, 20, 20},
      {kRelease, kLeft, 0, 20, 20},
      {kPress, kLeft, kLeftHeld | kDoubleClick, 20, 20},
      {kRelease, kLeft, 0, 20, 20}},
     {"A down left 10,10 Left", "A click", "A up left 10,10", "A down left 10,10 Left Double", "A click",
      "A up left 10,10"}},
    {"moves with no button, and modifier keys",
     {{kMove, kNone, 0, 12, 13}, {kMove, kNone, kShift | kCtrl, 80, 85}, {kMove, kNone, 0, 150, 100}},
     {"A move 2,3", "B move 40,45 Shift Ctrl"}},
    {"a press on no control captures nothing",
     {{kPress, kLeft, kLeftHeld, 150, 100}, {kMove, kNone, kLeftHeld, 20, 20}, {kRelease, kLeft, 0, 20, 20}},
     {"A move 10,10 Left", "A up left 10,10"}},
    {"a right press during a left drag goes to the captured control too",
     {{kPress, kLeft, kLeftHeld, 20, 20},
      {kPress, kRight, kLeftHeld | kRightHeld, 150, 100},
      {kRelease, kRight, kLeftHeld, 150, 100},
      {kRelease, kLeft, 0, 150, 100},
      {kMove, kNone, 0, 150, 100}},
     {"A down left 10,10 Left", "A down right 140,90 Left Right", "A up right 140,90 Left", "A up left 140,90"}},
    {"a left press after a lost left release goes where it lands",
     {{kPress, kLeft, kLeftHeld, 20, 20}, {kPress, kLeft, kLeftHeld, 80, 80}, {kRelease, kLeft, 0, 80, 80}},
     {"A down left 10,10 Left", "B down left 40,40 Left", "B click", "B up left 40,40"}},
    {"a left press on no control after a lost left release ends the capture",
     {{kPress, kLeft, kLeftHeld, 20, 20}, {kPress, kLeft, kLeftHeld, 150, 100}, {kMove, kNone, kLeftHeld, 45, 45}},
     {"A down left 10,10 Left", "B move 5,5 Left"}},
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// its raw bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, RoutesEachEvent) {
  // A new form for each case, so that no capture or log entry carries over from another.
  DispatchForm f;
  for (const Step& s : GetParam().steps) f.host.backend.Mouse(s.action, s.button, s.state, s.x, s.y);
  EXPECT_EQ(f.log, GetParam().expected);
  EXPECT_TRUE(f.host.reported.empty());
}

// GoogleTest takes only letters, digits and underscores in these names, so spaces and commas
// become underscores. Case names must still differ after that. The cast is needed because isalnum
// is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Sequences, Dispatch, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(DispatchTest, CoordinatesFollowAControlMovedDuringTheDrag) {
  DispatchForm f;
  // Replaces the logging handler, so moves appear as bare coordinates. The point is logged before
  // the control moves: the first move gives 30 - 10 = 20 and shifts A to 17, so the same pointer
  // position then gives 30 - 17 = 13.
  f.a->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
    f.log.push_back(DispatchForm::Point(x, y));
    f.a->Left = f.a->Left + 7;  // a drag handler moves the control under the pointer
  };
  f.host.backend.Mouse(kPress, kLeft, kLeftHeld, 20, 20);
  f.host.backend.Mouse(kMove, kNone, kLeftHeld, 30, 20);
  f.host.backend.Mouse(kMove, kNone, kLeftHeld, 30, 20);
  EXPECT_EQ(f.log, (std::vector<std::string>{"A down left 10,10 Left", "20,10", "13,10"}));
}

TEST(DispatchTest, HiddenAndDestroyedControlsGetNothing) {
  DispatchForm f;
  // With B hidden, the point 45,45 in the overlap belongs to A, which gets 35,35.
  f.b->Visible = false;
  f.host.backend.Mouse(kMove, kNone, 0, 45, 45);
  f.host.backend.Mouse(kPress, kLeft, kLeftHeld, 45, 45);
  // The form must let go of the capture here, or the next two events would go to a deleted object.
  // With A gone and B hidden, nothing lies at 45,45 and the log stays as it was. f.a must not be
  // used from here on.
  delete f.a;  // destroyed while it holds the capture
  f.host.backend.Mouse(kMove, kNone, kLeftHeld, 45, 45);
  f.host.backend.Mouse(kRelease, kLeft, 0, 45, 45);
  EXPECT_EQ(f.log, (std::vector<std::string>{"A move 35,35", "A down left 35,35 Left"}));
}

// A disabled control takes no mouse input: the mouse passes over it to the control beneath,
// which a left press there captures as usual; where nothing lies beneath, nothing gets it.
TEST(DispatchTest, ADisabledControlLetsTheMouseThroughToTheOneBeneath) {
  DispatchForm f;
  f.b->Enabled = false;
  f.host.backend.Mouse(kMove, kNone, 0, 45, 45);
  f.host.backend.Mouse(kPress, kLeft, kLeftHeld, 45, 45);
  // 80,80 is over B only, yet A gets it as 70,70 because the press was captured by A. The release
  // at 50,50 is inside A again, so it also clicks.
  f.host.backend.Mouse(kMove, kNone, kLeftHeld, 80, 80);
  f.host.backend.Mouse(kRelease, kLeft, 0, 50, 50);
  f.host.backend.Mouse(kPress, kRight, kRightHeld, 80, 80);  // only the disabled control here
  f.host.backend.Mouse(kRelease, kRight, 0, 80, 80);
  EXPECT_EQ(f.log, (std::vector<std::string>{"A move 35,35", "A down left 35,35 Left", "A move 70,70 Left", "A click",
                                             "A up left 40,40"}));
}

// Every exception escaping a handler is reported once, with the control as sender, and the
// dispatch carries on: the capture holds, the next handlers run, the screen is updated.
TEST(DispatchTest, HandlerExceptionsAreReportedOnceAndDispatchCarriesOn) {
  DispatchForm f;
  // Moves A before throwing, so there is something to repaint after the failure. Later coordinates
  // count from the new left edge of 12: 150 gives 138, and 20 gives 8.
  f.a->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    f.a->Left = 12;
    throw std::runtime_error("down failed");
  };
  f.a->OnClick = [](TObject*) { throw std::runtime_error("click failed"); };
  const std::size_t presentedBefore = f.host.backend.presentations.size();

  f.host.backend.Mouse(kPress, kLeft, kLeftHeld, 20, 20);
  EXPECT_EQ(f.host.reported, (std::vector<std::string>{"down failed"}));
  EXPECT_EQ(f.host.backend.presentations.size(), presentedBefore + 1);  // the move still shows

  // No control lies at 150,100, so A gets this move only if its capture outlived the exception.
  f.host.backend.Mouse(kMove, kNone, kLeftHeld, 150, 100);
  // The click handler throws, and the up event that follows must still reach A and be logged.
  f.host.backend.Mouse(kRelease, kLeft, 0, 20, 20);
  EXPECT_EQ(f.host.reported, (std::vector<std::string>{"down failed", "click failed"}));
  EXPECT_EQ(f.host.senders, (std::vector<TObject*>{f.a, f.a}));
  EXPECT_EQ(f.log, (std::vector<std::string>{"A move 138,90 Left", "A up left 8,10"}));
}

TEST(DispatchTest, ButtonClicksRaiseOnClickAndReportExceptions) {
  TestHost host;
  TForm* form = new TForm(&host);
  TButton* button = new TButton(form);
  button->Parent = form;
  int clicks = 0;
  button->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, button);
    // The count goes up before the throw, so both clicks are counted while only the second is
    // reported.
    if (++clicks == 2) throw std::runtime_error("save failed");
  };
  form->Show();
  // Fatal, because the clicks below address the button by its index, 0.
  ASSERT_EQ(host.backend.buttons.size(), 1u);
  host.backend.Click(0);
  host.backend.Click(0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(host.reported, (std::vector<std::string>{"save failed"}));
  EXPECT_EQ(host.senders, (std::vector<TObject*>{button}));
}

}  // namespace
