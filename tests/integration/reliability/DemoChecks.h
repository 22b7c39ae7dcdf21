#pragma once
// Checks shared by the reliability tests: whether the running demo still works (a drag moves
// the foreground, a merge writes what the screen shows), and counts of the objects a click
// or a session must give back.

#include <gtest/gtest.h>

#include <optional>

#include "DemoHarness.h"

// A point in client coordinates where a press reaches Image2 (inside the client area, not
// under the button), if there is one.
std::optional<TPoint> GrabPoint(const TForm1& form);

// What the screen shows under Image1, the rectangle a merge captures.
PixelBuffer ScreenUnderBackground(const DemoHarness& demo);

// Drags the foreground a few pixels toward the client area's centre and checks where it
// lands (when a press can reach it), then clicks Merge and checks that merge.bmp holds what
// the screen shows under the background. No error box may come up meanwhile.
testing::AssertionResult WindowWorks(DemoHarness& demo);

// Objects that must all be given back: bitmaps, canvases and screen device contexts.
struct LiveObjects {
  int bitmaps = 0;
  int canvases = 0;
  int screenDCs = 0;
  static LiveObjects Now();
  friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};
std::ostream& operator<<(std::ostream& out, const LiveObjects& live);
