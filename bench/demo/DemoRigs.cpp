#include "DemoRigs.h"

#include <algorithm>

namespace {

// Row spans of the client pixels that lie in any of rects.
std::vector<MoveRig::Span> SpansOf(const std::vector<TRect>& rects, TPoint client) {
  std::vector<MoveRig::Span> spans;
  std::vector<bool> covered(static_cast<std::size_t>(client.x));
  for (int y = 0; y < client.y; ++y) {
    std::fill(covered.begin(), covered.end(), false);
    for (const TRect& r : rects) {
      if (y < r.Top || y >= r.Bottom) continue;
      for (int x = std::max(r.Left, 0); x < std::min(r.Right, client.x); ++x)
        covered[static_cast<std::size_t>(x)] = true;
    }
    for (int x = 0; x < client.x;) {
      if (!covered[static_cast<std::size_t>(x)]) {
        ++x;
        continue;
      }
      const int left = x;
      while (x < client.x && covered[static_cast<std::size_t>(x)]) ++x;
      spans.push_back({y, left, x});
    }
  }
  return spans;
}

// A harness holding the scenario's two pictures.
std::unique_ptr<DemoHarness> DemoWithPictures(const Scenario& scenario) {
  auto demo = std::make_unique<DemoHarness>();
  demo->CopyFile(scenario.back(), "back.bmp");
  demo->CopyFile(scenario.fore(), "fore.bmp");
  return demo;
}

}  // namespace

MoveRig::MoveRig(const Scenario& scenario) : reachable_(scenario.reachable) {
  demo_.CopyFile(scenario.back(), "back.bmp");
  demo_.CopyFile(scenario.fore(), "fore.bmp");
  auto desktop = std::make_unique<BenchDesktop>();
  desktop_ = desktop.get();
  demo_.Start(std::move(desktop));
  TForm1& form = demo_.Form();
  clientSize_ = TPoint(form.ClientWidth, form.ClientHeight);
  layerPixels_ = form.Image2->Width * form.Image2->Height;
  const TPoint grab(form.Image2->Width / 2, form.Image2->Height / 2);
  if (reachable_) {
    // Grab the middle and bring the layer's top-left a quarter of its size before the
    // background's top-left corner.
    demo_.Press(TPoint(form.Image2->Left + grab.x, form.Image2->Top + grab.y));
    dragging_ = true;
    at_ = TPoint(form.Image1->Left - form.Image2->Width / 4 + grab.x,
                 form.Image1->Top - form.Image2->Height / 4 + grab.y);
  } else {
    at_ = grab;
    SetDragging(true);
  }
  Deliver(at_, true);

  // The dirty area of one step there and back: each layer's bounds before and after.
  TImage* const layers[] = {form.Image2, form.Image3, form.Image4, form.Image5};
  std::vector<TRect> rects;
  for (const TImage* layer : layers) rects.push_back(LayerBounds(layer));
  Move(true);
  for (const TImage* layer : layers) rects.push_back(LayerBounds(layer));
  Move(true);
  dirty_ = SpansOf(rects, clientSize_);
}

void MoveRig::Deliver(TPoint client, bool dragging) {
  if (reachable_) {
    demo_.Move(client);
    return;
  }
  // No mouse event can reach the layer: raise its move the way the form's dispatch does for
  // the control holding the capture, then let the form compose and present.
  TForm1& form = demo_.Form();
  form.Image2->MouseMove(dragging ? TShiftState{ssLeft} : TShiftState{}, client.x, client.y);
  form.Update();
}

void MoveRig::SetDragging(bool dragging) {
  if (dragging == dragging_) return;
  dragging_ = dragging;
  const TPoint cursor = moves_ % 2 ? TPoint(at_.x + 1, at_.y + 1) : at_;
  if (reachable_) {
    if (dragging)
      demo_.Press(cursor);
    else
      demo_.Release();
    return;
  }
  TForm1& form = demo_.Form();
  if (dragging)
    form.Image2->MouseDown(mbLeft, TShiftState{ssLeft}, cursor.x, cursor.y);
  else
    form.Image2->MouseUp(mbLeft, TShiftState{}, cursor.x, cursor.y);
  form.Update();
}

void MoveRig::Move(bool dragging) {
  SetDragging(dragging);
  ++moves_;
  Deliver(moves_ % 2 ? TPoint(at_.x + 1, at_.y + 1) : at_, dragging);
}

namespace {

// What is alive: nothing, a moving rig, or a session; for which scenario.
struct Current {
  const Scenario* scenario = nullptr;
  int kind = 0;
  std::unique_ptr<MoveRig> rig;
  std::unique_ptr<DemoHarness> demo;
};

Current& Alive() {
  static Current current;
  return current;
}

// Makes the current holder match (scenario, kind), ending what was there first.
bool Switch(const Scenario& scenario, int kind) {
  Current& c = Alive();
  if (c.scenario == &scenario && c.kind == kind) return false;
  c.rig.reset();
  c.demo.reset();
  c.scenario = &scenario;
  c.kind = kind;
  return true;
}

}  // namespace

MoveRig& MoveRigFor(const Scenario& scenario) {
  if (Switch(scenario, 1)) Alive().rig = std::make_unique<MoveRig>(scenario);
  return *Alive().rig;
}

DemoHarness& StartedDemoFor(const Scenario& scenario) {
  if (Switch(scenario, 2)) {
    Alive().demo = DemoWithPictures(scenario);
    Alive().demo->Start(std::make_unique<BenchDesktop>());
  }
  return *Alive().demo;
}

DemoHarness& FreshDemoFor(const Scenario& scenario) {
  if (Switch(scenario, 3)) Alive().demo = DemoWithPictures(scenario);
  return *Alive().demo;
}
