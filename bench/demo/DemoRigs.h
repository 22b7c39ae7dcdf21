#pragma once
// What the demo's benchmarks run on: the real main window on the headless desktop, set up for
// one kind of case, and the in-run baselines' data taken from the same set-up.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoHarness.h"

// The headless desktop, able to leave its own image of a window alone: what a window presents
// is then painted into an image of the desktop's that nothing shows, so that a case can time the
// painting without the desktop's image (a real window system has pixels of its own).
class BenchDesktop : public backend::HeadlessBackend {
 public:
  void Present(backend::WindowId window, backend::ClientPainter& painter, const DirtyRegion& dirty) override {
    if (keepPresented) {
      HeadlessBackend::Present(window, painter, dirty);
      return;
    }
    const TRect client = ClientRect(window);
    backend::PaintPresented(unshown_, client.Width(), client.Height(), painter, dirty);
  }
  bool keepPresented = true;

 private:
  PixelBuffer unshown_;
};

// Two picture files and whether a mouse can reach the foreground layer: one beside a
// background larger than the client area starts outside it.
struct Scenario {
  std::string name;                             // "360x280+140x110": background + foreground
  std::function<std::filesystem::path()> back;  // made on first use: large files take a while
  std::function<std::filesystem::path()> fore;
  bool reachable = true;
};

// A run of the main window whose foreground layer is held for mouse moves: dragged over the
// background's top-left corner when a mouse can reach it (so all four layers overlap the
// background and each gets a fill and a copy), else held where its drag steps leave it.
class MoveRig {
 public:
  explicit MoveRig(const Scenario& scenario);

  // One mouse move, with the left button held (a drag step) or with no button (an idle
  // move). Moves alternate between two points one pixel apart on both axes.
  void Move(bool dragging);
  // Whether the desktop paints what the window presents into its own image (see BenchDesktop).
  void KeepPresented(bool keep) { desktop_->keepPresented = keep; }

  // The window's dirty area of a drag step: the client pixels of the four foreground layers'
  // bounds before and after it, as row spans.
  struct Span {
    int y, left, right;
  };
  const std::vector<Span>& DirtySpans() const { return dirty_; }
  int LayerPixels() const { return layerPixels_; }
  TPoint ClientSize() const { return clientSize_; }

 private:
  void SetDragging(bool dragging);
  void Deliver(TPoint client, bool dragging);

  DemoHarness demo_;
  BenchDesktop* desktop_ = nullptr;
  bool reachable_;
  bool dragging_ = false;
  TPoint at_;  // where the cursor goes on even moves, client coordinates
  long moves_ = 0;
  std::vector<Span> dirty_;
  int layerPixels_ = 0;
  TPoint clientSize_;
};

// The one rig alive at a time (there is one application object per process): the one asked
// for, made when the previous one was for another scenario or another kind.
MoveRig& MoveRigFor(const Scenario& scenario);
// The same for a run of the main window on a BenchDesktop with the scenario's pictures.
DemoHarness& StartedDemoFor(const Scenario& scenario);  // window shown, nothing moved
DemoHarness& FreshDemoFor(const Scenario& scenario);    // pictures in place, not started
