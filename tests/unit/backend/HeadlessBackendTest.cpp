// The headless desktop as a display: where scripted input goes and what the screen shows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/BackendMessages.h"
#include "backend/headless/HeadlessBackend.h"
#include "base/Exception.h"

namespace backend {
namespace {

using B = HeadlessBackend;

struct Event {
  std::string what;  // "press", "move", "release", "click", "close", "density" (x: dots per inch)
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::None;
  // Modifier and held-button bits as they stand after the event: a press already includes its own
  // button, a release no longer does.
  unsigned state = 0;
  friend bool operator==(const Event&, const Event&) = default;
};

// gtest prints mismatched events through this operator. It finds it by argument-dependent lookup,
// so the operator has to stay in Event's own namespace.
std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.what << "(" << e.x << "," << e.y << " b" << static_cast<int>(e.button) << " s" << e.state << ")";
}

// Flattens every callback into one list, so that a single comparison checks the kinds of events,
// their values and their order. Tests that need a listener to act as well derive from it.
class Recorder : public WindowListener {
 public:
  void MouseEvent(const MouseInput& in) override {
    // Indexed by the numeric value of the action, so the order of these names must follow the
    // order of the enumerators.
    static const char* const names[] = {"press", "move", "release"};
    events.push_back(Event{names[static_cast<int>(in.action)], in.x, in.y, in.button, in.state});
  }
  void ButtonClicked(ButtonId button) override { events.push_back(Event{"click", button, 0}); }
  void CloseRequested() override { events.push_back(Event{"close"}); }
  void DensityChanged(int pixelsPerInch) override { events.push_back(Event{"density", pixelsPerInch, 0}); }
  std::vector<Event> events;
};

// A 200 x 100 window whose frame starts at (50, 40): its client area starts at (54, 64). A
// 40 x 20 button lies at client (150, 70).
class HeadlessBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec spec;
    spec.caption = "Probe";
    spec.outerLeft = 50;
    spec.outerTop = 40;
    spec.clientWidth = 200;
    spec.clientHeight = 100;
    window = desktop.MakeWindow(spec, &recorder);
    // Bounds takes a position and a size, where TRect takes two corners: this button covers client
    // x 150..189 and y 70..89.
    button = desktop.CreateButton(window, Bounds(150, 70, 40, 20), "OK", FontSpec{}, false);
    desktop.ShowWindow(window);
  }
  // Frame origin plus border, and below that the title bar: with a border of 4 and a title bar of
  // 20 this gives (54, 64).
  static constexpr TPoint kClient{50 + B::kBorder, 40 + B::kBorder + B::kTitleBar};
  static constexpr TPoint Screen(int x, int y) { return TPoint(kClient.x + x, kClient.y + y); }

  HeadlessBackend desktop;
  Recorder recorder;
  WindowId window = 0;
  ButtonId button = 0;
};

TEST_F(HeadlessBackendTest, FramePlacesTheClientAreaAwayFromTheWindowOrigin) {
  EXPECT_EQ(desktop.ClientToScreen(window, TPoint(0, 0)), kClient);
  // The conversion is a plain offset: a point outside the client area is neither refused nor moved
  // to its edge.
  EXPECT_EQ(desktop.ClientToScreen(window, TPoint(-5, 7)), Screen(-5, 7));
  EXPECT_EQ(desktop.FrameRect(window), TRect(50, 40, kClient.x + 200 + B::kBorder, kClient.y + 100 + B::kBorder));
}

constexpr MouseButton L = MouseButton::Left;
constexpr MouseButton R = MouseButton::Right;
constexpr MouseButton N = MouseButton::None;

struct RoutingCase {
  const char* name;
  // A plain function pointer, which only lambdas without captures convert to. A script therefore
  // gets everything it uses through its arguments and cannot reach the fixture's own desktop by
  // mistake.
  void (*script)(HeadlessBackend& desktop, TPoint client, ButtonId button);
  std::vector<Event> expected;  // "click" events carry the button id in x when it is -1
};

TEST_F(HeadlessBackendTest, RoutesInputLikeAnXServer) {
  const RoutingCase cases[] = {
      {"move over the client area, no button held",
       [](B& d, TPoint c, ButtonId) { d.MouseMove(c.x + 10, c.y + 20); },
       {{"move", 10, 20, N, 0}}},
      {"the press grabs: moves and release reach the window wherever the pointer is",
       [](B& d, TPoint c, ButtonId) {
         d.MouseMove(c.x + 10, c.y + 10);
         d.MousePress(L);
         // Outside the 200 x 100 client area on both axes, yet reported because the press holds
         // the grab; the coordinates stay relative to the client area and so turn negative.
         d.MouseMove(c.x - 30, c.y + 150);
         d.MouseRelease(L);
         // The release has ended the grab, so this move, just as far outside, must leave no event.
         d.MouseMove(c.x - 30, c.y + 140);
       },
       {{"move", 10, 10, N, 0},
        {"press", 10, 10, L, kLeftHeld},
        {"move", -30, 150, N, kLeftHeld},
        {"release", -30, 150, L, 0}}},
      {"a press on the frame grabs nothing for the client area",
       [](B& d, TPoint c, ButtonId) {
         // Five pixels above the client area is screen y 59, inside the title bar. The press
         // belongs to the frame, and so do the move into the client area and the release there.
         d.MouseMove(c.x + 10, c.y - 5);
         d.MousePress(L);
         d.MouseMove(c.x + 10, c.y + 10);
         d.MouseRelease(L);
       },
       {}},
      {"press and release on the button click it; the client area hears nothing",
       [](B& d, TPoint c, ButtonId) { d.Click(c.x + 160, c.y + 80); },
       {{"click", -1, 0}}},
      {"a release away from the button does not click, and the moves stay with the button",
       [](B& d, TPoint c, ButtonId) {
         // Client (160, 80) is on the button. The press ties the pointer to it, so the client area
         // does not hear of the later move either, although the pointer is then over it.
         d.MouseMove(c.x + 160, c.y + 80);
         d.MousePress(L);
         d.MouseMove(c.x + 10, c.y + 10);
         d.MouseRelease(L);
       },
       {}},
      {"right button on the button does nothing",
       [](B& d, TPoint c, ButtonId) { d.Click(c.x + 160, c.y + 80, R); },
       {}},
      {"modifiers and held buttons are in the state; a right press is a press",
       [](B& d, TPoint c, ButtonId) {
         d.MouseMove(c.x + 1, c.y + 2);
         d.SetModifiers(kShift | kCtrl);
         d.MousePress(R);
         d.MousePress(L);
         // Left is still held when Right goes up, so only the Right bit leaves the state; the
         // modifiers stay until they are set again.
         d.MouseRelease(R);
       },
       {{"move", 1, 2, N, 0},
        {"press", 1, 2, R, kShift | kCtrl | kRightHeld},
        {"press", 1, 2, L, kShift | kCtrl | kRightHeld | kLeftHeld},
        {"release", 1, 2, R, kShift | kCtrl | kLeftHeld}}},
      {"an explicit double click: the second press carries the flag",
       [](B& d, TPoint c, ButtonId) { d.DoubleClick(c.x + 5, c.y + 5); },
       {{"move", 5, 5, N, 0},
        {"press", 5, 5, L, kLeftHeld},
        {"release", 5, 5, L, 0},
        {"press", 5, 5, L, kLeftHeld | kDoubleClick},
        {"release", 5, 5, L, 0}}},
      {"two quick clicks close together make a double click; a third press does not",
       [](B& d, TPoint c, ButtonId) {
         // Click queues a move, a press and a release. No Wait follows, so the next press counts
         // as quick and gets the flag. That completes the pair, and the third press starts a new
         // count instead of making another double click.
         d.Click(c.x + 5, c.y + 5);
         d.MousePress(L);
         d.MouseRelease(L);
         d.MousePress(L);
       },
       {{"move", 5, 5, N, 0},
        {"press", 5, 5, L, kLeftHeld},
        {"release", 5, 5, L, 0},
        {"press", 5, 5, L, kLeftHeld | kDoubleClick},
        {"release", 5, 5, L, 0},
        {"press", 5, 5, L, kLeftHeld}}},
      {"clicks apart in time or place are single",
       [](B& d, TPoint c, ButtonId) {
         d.Click(c.x + 5, c.y + 5);
         // Each limit is passed by one while the other is kept: the second press is at the same
         // place but too late, the third is soon enough but too far. The expected x of 10 is 5 + 4
         // + 1, with a distance limit of 4.
         d.Wait(B::kDoubleClickTime + 1);
         d.MousePress(L);
         d.MouseRelease(L);
         d.Click(c.x + 5 + B::kDoubleClickDistance + 1, c.y + 5);
       },
       {{"move", 5, 5, N, 0},
        {"press", 5, 5, L, kLeftHeld},
        {"release", 5, 5, L, 0},
        {"press", 5, 5, L, kLeftHeld},
        {"release", 5, 5, L, 0},
        {"move", 10, 5, N, 0},
        {"press", 10, 5, L, kLeftHeld},
        {"release", 10, 5, L, 0}}},
      {"a foreign window over the client area takes what falls on it",
       [](B& d, TPoint c, ButtonId) {
         // Covers client 0..49 on both axes, so (10, 10) falls on it and not even the move there
         // is reported; (60, 10) is beside it.
         d.AddForeignWindow(Bounds(c.x, c.y, 50, 50), RgbPixel(1, 2, 3));
         d.Click(c.x + 10, c.y + 10);
         d.MouseMove(c.x + 60, c.y + 10);
       },
       {{"move", 60, 10, N, 0}}},
      {"Space clicks the focused button, which a press on it focuses",
       [](B& d, TPoint c, ButtonId) {
         // Nothing has the focus yet, so this Space does nothing. The press below gives the button
         // the focus, and the release away from it does not click, which leaves the last Space as
         // the source of the single expected click.
         d.PressSpace();
         d.MouseMove(c.x + 160, c.y + 80);
         d.MousePress(L);
         d.MouseMove(c.x + 10, c.y + 10);
         d.MouseRelease(L);
         d.PressSpace();
       },
       {{"click", -1, 0}}},
      {"a close request reaches the window", [](B& d, TPoint, ButtonId) { d.RequestClose(1); }, {{"close"}}},
      {"a move to another density reaches the window with the density",
       [](B& d, TPoint, ButtonId) { d.MoveToDensity(1, 120); },
       {{"density", 120, 0}}},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new desktop for each case, since scripts leave state behind: one ends with Shift, Ctrl and
    // the left button still down, others with a focused button or a moved pointer.
    HeadlessBackend d;
    Recorder r;
    WindowSpec spec;
    spec.outerLeft = 50;
    spec.outerTop = 40;
    spec.clientWidth = 200;
    spec.clientHeight = 100;
    const WindowId w = d.MakeWindow(spec, &r);
    // The scripts for closing and for the density change name the window by the literal 1, because
    // they are not given its id. A fatal check stops the test here if that no longer holds.
    ASSERT_EQ(w, 1);
    const ButtonId b = d.CreateButton(w, Bounds(150, 70, 40, 20), "OK", FontSpec{}, false);
    d.ShowWindow(w);
    // The script only queues input; the listener hears of it during Run. The fixture's kClient
    // fits because this window has the same outer position.
    c.script(d, kClient, b);
    d.Run();
    std::vector<Event> expected = c.expected;
    // The id is known only once the button exists, so the table holds a placeholder that is filled
    // in here.
    for (Event& e : expected) {
      if (e.what == "click") e.x = b;
    }
    EXPECT_EQ(r.events, expected);
    // Matters most for the cases that expect no events: it shows that their input was consumed and
    // ignored, not left waiting in the queue.
    EXPECT_EQ(d.PendingInput(), 0u);
  }
}

TEST_F(HeadlessBackendTest, PointerStaysOnTheScreen) {
  desktop.MouseMove(-100, 5000);
  desktop.Run();
  // Each axis is clamped by itself to the pixels that exist: -100 becomes 0, and 5000 becomes the
  // last row, one less than the height.
  EXPECT_EQ(desktop.Pointer(), TPoint(0, desktop.ScreenHeight() - 1));
}

TEST_F(HeadlessBackendTest, QuitStopsTheLoopAndKeepsTheRestOfTheQueue) {
  class Quitter : public Recorder {
   public:
    explicit Quitter(HeadlessBackend& d) : desktop(d) {}
    void CloseRequested() override {
      // Record first, then quit: the test counts this event to show that the close request arrived
      // before the loop stopped.
      Recorder::CloseRequested();
      desktop.Quit();
    }
    HeadlessBackend& desktop;
  } quitter(desktop);
  WindowSpec spec;
  spec.clientWidth = 10;
  spec.clientHeight = 10;
  const WindowId other = desktop.MakeWindow(spec, &quitter);
  desktop.ShowWindow(other);
  // The order of these two inputs is the point: the close request stops the loop, so the move
  // queued behind it is the one input still pending.
  desktop.RequestClose(other);
  desktop.MouseMove(Screen(1, 1).x, Screen(1, 1).y);
  desktop.Run();
  EXPECT_EQ(quitter.events.size(), 1u);
  EXPECT_EQ(desktop.PendingInput(), 1u);
  desktop.Run();  // a new loop starts afresh
  EXPECT_EQ(recorder.events, (std::vector<Event>{{"move", 1, 1, N, 0}}));
}

TEST_F(HeadlessBackendTest, AnExceptionFromAListenerLeavesRunWithTheRestQueued) {
  class Thrower : public Recorder {
    void ButtonClicked(ButtonId) override { throw Exception("boom"); }
  } thrower;
  WindowSpec spec;
  // Well to the right of the fixture's window, whose frame ends at x = 258, so the move queued
  // below lands on the fixture's client area.
  spec.outerLeft = 600;
  spec.clientWidth = 50;
  spec.clientHeight = 50;
  const WindowId other = desktop.MakeWindow(spec, &thrower);
  // With true as the last argument, Space clicks this button without a press on it first; buttons
  // made with false need that press.
  desktop.CreateButton(other, Bounds(0, 0, 50, 50), "", FontSpec{}, true);
  desktop.ShowWindow(other);
  desktop.PressSpace();
  desktop.MouseMove(Screen(3, 4).x, Screen(3, 4).y);
  EXPECT_THROW(desktop.Run(), Exception);
  // One and not two: the input whose handler threw has already left the queue, so the next Run
  // goes on with the move and does not throw again.
  EXPECT_EQ(desktop.PendingInput(), 1u);
  desktop.Run();
  EXPECT_EQ(recorder.events, (std::vector<Event>{{"move", 3, 4, N, 0}}));
}

TEST_F(HeadlessBackendTest, ErrorBoxesAreRecordedAndAnswered) {
  // Returns without any queued answer, so code that reports an error can run here without
  // blocking.
  desktop.ShowErrorBox("caption", "text.");
  ASSERT_EQ(desktop.ErrorBoxes().size(), 1u);
  EXPECT_EQ(desktop.ErrorBoxes()[0].caption, "caption");
  EXPECT_EQ(desktop.ErrorBoxes()[0].text, "text.");
}

// --- Handles -----------------------------------------------------------------------------

TEST_F(HeadlessBackendTest, RefusesHandlesThatNameNothing) {
  const auto foreign = desktop.AddForeignWindow(Bounds(0, 0, 10, 10), RgbPixel(1, 2, 3));
  desktop.RemoveForeignWindow(foreign);
  desktop.DestroyWindow(window);  // and its button with it
  const struct {
    const char* what;
    // These calls capture the fixture and the stale handle, which a plain function pointer could
    // not hold.
    std::function<void()> call;
  } cases[] = {
      {"a destroyed window", [&] { desktop.ShowWindow(window); }},
      {"a destroyed window's button", [&] { desktop.SetButtonCaption(button, "x"); }},
      {"a removed foreign window", [&] { desktop.RemoveForeignWindow(foreign); }},
      {"a button never made", [&] { desktop.DestroyButton(999); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT_THROW would check only the type. Catching by hand lets the message be compared too,
    // and ADD_FAILURE reports a call that returned without stopping the remaining cases.
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), backend_messages::kInvalidHandle);
    }
  }
}

TEST_F(HeadlessBackendTest, DestroyingTheGrabbingWindowLetsTheGrabGo) {
  desktop.MouseMove(Screen(10, 10).x, Screen(10, 10).y);
  desktop.MousePress(L);
  desktop.Run();
  // The left button is still down here, so the window goes while it holds the grab. The move and
  // the release that follow must not be sent to it.
  desktop.DestroyWindow(window);
  desktop.MouseMove(Screen(20, 20).x, Screen(20, 20).y);
  desktop.MouseRelease(L);
  EXPECT_NO_THROW(desktop.Run());
  EXPECT_EQ(recorder.events.size(), 2u);  // the move and the press before the window went
}

// --- The screen read ----------------------------------------------------------------------

// A client area of one colour.
struct Solid : backend::ClientPainter {
  explicit Solid(Pixel p) : colour(p) {}
  // Fills just the area it is asked for, so pixels outside that area show whether the backend kept
  // what was there before.
  void PaintClient(PixelBuffer& target, const TRect& area) override { FillPixels(target, area, colour); }
  Pixel colour;
};

void PresentSolid(B& desktop, WindowId window, Pixel colour, const TRect& dirty) {
  // The painter lives only for this call. That is enough because Present paints before it returns:
  // the tests read the result straight afterwards, without a Run.
  Solid painter(colour);
  desktop.Present(window, painter, dirty);
}

TEST_F(HeadlessBackendTest, ScreenShowsDesktopFrameClientButtonAndForeignWindows) {
  const Pixel red = RgbPixel(255, 0, 0);
  const Pixel foreign = RgbPixel(0, 200, 0);
  EXPECT_EQ(desktop.Screenshot().At(Screen(0, 0).x, Screen(0, 0).y), B::kUnpaintedColour);
  PresentSolid(desktop, window, red, TRect(0, 0, 200, 100));
  // Covers screen (0, 0) to (73, 83): the frame's top left corner and the first 20 x 20 client
  // pixels. Right and bottom are exclusive, so client (19, 19) is under it and (20, 19) is not.
  const auto id = desktop.AddForeignWindow(TRect(0, 0, Screen(20, 0).x, Screen(0, 20).y), foreign);

  struct Probe {
    const char* what;
    TPoint at;
    Pixel expected;
  };
  // The frame probes lie at x = 100 or y = 100 to stay clear of the foreign window. The button
  // probes show that it is drawn over the client's red, with a border one pixel wide.
  const Probe probes[] = {
      {"desktop", TPoint(1000, 900), B::kDesktopColour},
      {"left border", TPoint(50, 100), B::kFrameColour},
      {"top border", TPoint(100, 40), B::kFrameColour},
      {"title bar", TPoint(100, 40 + B::kBorder), B::kTitleBarColour},
      {"bottom border", TPoint(100, Screen(0, 100).y), B::kFrameColour},
      {"past the frame", TPoint(Screen(200, 0).x + B::kBorder, 100), B::kDesktopColour},
      {"client", Screen(100, 50), red},
      {"client's last pixel", Screen(199, 99), red},
      {"button edge", Screen(150, 70), B::kButtonBorderColour},
      {"button face", Screen(151, 71), B::kButtonFaceColour},
      {"button's last pixel", Screen(189, 89), B::kButtonBorderColour},
      {"below the button", Screen(150, 90), red},
      {"foreign window over the client", Screen(19, 19), foreign},
      {"foreign window over the frame", TPoint(50, 40), foreign},
      {"beside the foreign window", Screen(20, 19), red},
  };
  PixelBuffer screen = desktop.Screenshot();
  for (const Probe& p : probes) {
    EXPECT_EQ(screen.At(p.at.x, p.at.y), p.expected) << p.what;
  }
  desktop.RemoveForeignWindow(id);
  // A screenshot is a copy, so it has to be taken again. No Present comes in between: the red now
  // uncovered is what the desktop had kept for the window.
  screen = desktop.Screenshot();
  EXPECT_EQ(screen.At(Screen(19, 19).x, Screen(19, 19).y), red);
  EXPECT_EQ(screen.At(50, 40), B::kFrameColour);
}

TEST_F(HeadlessBackendTest, PresentTakesOnlyTheDirtyRectangle) {
  const Pixel red = RgbPixel(255, 0, 0);
  const Pixel blue = RgbPixel(0, 0, 255);
  PresentSolid(desktop, window, red, TRect(0, 0, 200, 100));
  // Covers x 10..29 and y 20..39. The probes below sit on both sides of the left and right edges:
  // 9 and 30 stay red, 10 and 29 turn blue.
  PresentSolid(desktop, window, blue, TRect(10, 20, 30, 40));
  const PixelBuffer& shown = desktop.ClientImage(window);
  EXPECT_EQ(shown.At(10, 20), blue);
  EXPECT_EQ(shown.At(29, 39), blue);
  EXPECT_EQ(shown.At(30, 39), red);
  EXPECT_EQ(shown.At(9, 20), red);
  EXPECT_EQ(desktop.PresentCount(window), 2);
}

TEST_F(HeadlessBackendTest, ReadsBeyondTheScreenAsBlackAndHiddenWindowsAsNothing) {
  const Pixel black = PixelFromColor(clBlack);
  WindowSpec spec;
  spec.outerLeft = 1200;
  // The client area starts at (1204, 1004) and is 200 wide and high, so it runs past the right and
  // bottom edges of the 1280 x 1024 screen.
  spec.outerTop = 1004 - B::kBorder - B::kTitleBar;  // client area from y = 1004
  spec.clientWidth = 200;
  spec.clientHeight = 200;
  const WindowId edge = desktop.MakeWindow(spec, &recorder);
  desktop.ShowWindow(edge);
  PresentSolid(desktop, edge, RgbPixel(9, 9, 9), TRect(0, 0, 200, 200));
  // Same place as the window above and created later, but never shown. If it counted, its colour
  // could turn up where 9, 9, 9 is expected.
  const WindowId hidden = desktop.MakeWindow(spec, &recorder);
  PresentSolid(desktop, hidden, RgbPixel(7, 7, 7), TRect(0, 0, 200, 200));

  PixelBuffer corner(100, 40);
  desktop.ReadScreen(TRect(1200, 1000, 1300, 1040), corner);
  // y = 1000 is level with the title bar, but x = 1200 is in the left border, which runs its full
  // height.
  EXPECT_EQ(corner.At(0, 0), B::kFrameColour);      // (1200, 1000)
  EXPECT_EQ(corner.At(79, 23), RgbPixel(9, 9, 9));  // (1279, 1023): client, on the screen
  EXPECT_EQ(corner.At(80, 23), black);              // x = 1280
  EXPECT_EQ(corner.At(79, 24), black);              // y = 1024

  PixelBuffer before(20, 20);
  // Buffer (10, 10) is screen (0, 0). The first two probes each leave the screen on one axis only,
  // at (-1, 5) and (5, -1), so both edges are tested separately.
  desktop.ReadScreen(TRect(-10, -10, 10, 10), before);
  EXPECT_EQ(before.At(9, 15), black);
  EXPECT_EQ(before.At(15, 9), black);
  EXPECT_EQ(before.At(10, 10), B::kDesktopColour);
}

TEST_F(HeadlessBackendTest, AnInjectedFaultFailsTheNextScreenReadOnly) {
  desktop.FailNextScreenRead("Screen read failed");
  PixelBuffer dst(4, 4);
  try {
    desktop.ReadScreen(TRect(0, 0, 4, 4), dst);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Screen read failed");
  }
  // The failed read used up the fault, so the same call now succeeds and fills the buffer.
  desktop.ReadScreen(TRect(0, 0, 4, 4), dst);
  EXPECT_EQ(dst.At(3, 3), B::kDesktopColour);
}

}  // namespace
}  // namespace backend
