// A long session: 100 000 mouse moves that drag the foreground in and out of every overlap
// class on both axes and past every edge of the client area, with idle moves and merges in
// between. Where the foreground lands is followed move by move from the drag rule, the
// wrap-around is checked on the screen wherever a drag ends over the background, and the
// heap must not grow from the first thousand moves to the last, nor leak at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "DemoChecks.h"
#include "HeapUse.h"
#include "graphics/bmp/BmpDecoder.h"

namespace {

constexpr int kMoves = 100'000;
// Moves kept for the last drag, over the background's corner, and the idle moves after it.
constexpr int kFinalMoves = 200;
constexpr int kBackW = 64, kBackH = 48;
constexpr int kForeW = 24, kForeH = 16;

// Where a drag step puts one axis of the foreground: the cursor's position less the grab
// point, or flush with the client edge that position would pass.
int Dragged(int proposed, int extent, int clientExtent) {
  if (proposed < 0) return 0;
  if (proposed + extent > clientExtent) return clientExtent - extent;
  return proposed;
}

// The screen under the background after a drag that left the foreground overlapping it: the
// background with every non-white foreground pixel at its place modulo the background's size.
PixelBuffer Wrapped(const PixelBuffer& back, const PixelBuffer& fore, TPoint backAt, TPoint foreAt) {
  PixelBuffer out = back;
  for (int y = 0; y < fore.Height(); ++y)
    for (int x = 0; x < fore.Width(); ++x) {
      const Pixel p = fore.At(x, y);
      if ((p & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
      const int wx = ((foreAt.x + x - backAt.x) % back.Width() + back.Width()) % back.Width();
      const int wy = ((foreAt.y + y - backAt.y) % back.Height() + back.Height()) % back.Height();
      out.Row(wy)[wx] = p;
    }
  return out;
}

int Differences(const PixelBuffer& a, const PixelBuffer& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += ((a.At(x, y) ^ b.At(x, y)) & 0x00FFFFFFu) != 0;
  return n;
}

class Session {
 public:
  Session(DemoHarness& demo, const PixelBuffer& back, const PixelBuffer& fore)
      : demo_(demo), back_(back), fore_(fore) {}

  int moves() const { return moves_; }
  bool holding() const { return grab_.has_value(); }

  void Move(TPoint client) {
    demo_.Move(client);
    ++moves_;
    if (moves_ == 1000) heapAfterWarmUp_ = HeapBytesInUse();
    const TForm1& form = demo_.Form();
    if (grab_) {
      at_ = TPoint(Dragged(client.x - grab_->x, kForeW, form.ClientWidth),
                   Dragged(client.y - grab_->y, kForeH, form.ClientHeight));
    }
    ASSERT_EQ(TPoint(form.Image2->Left, form.Image2->Top), at_)
        << "move " << moves_ << " to " << client.x << "," << client.y << (grab_ ? " dragging" : " idle");
  }

  // Presses where the foreground can be grabbed; false when the button covers it.
  bool Grab() {
    const std::optional<TPoint> point = GrabPoint(demo_.Form());
    if (!point) return false;
    demo_.Press(*point);
    grab_ = TPoint(point->x - at_.x, point->y - at_.y);
    return true;
  }

  void Release() {
    demo_.Release();
    grab_.reset();
  }

  // Drags the foreground's top-left toward target in steps of at most 7 pixels.
  void DragTo(TPoint target) {
    const TPoint from(at_.x + grab_->x, at_.y + grab_->y);
    const TPoint to(target.x + grab_->x, target.y + grab_->y);
    const int steps = std::max({1, std::abs(to.x - from.x) / 7, std::abs(to.y - from.y) / 7});
    for (int i = 1; i <= steps && !testing::Test::HasFatalFailure(); ++i)
      Move(TPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
  }

  // Moves with no button held, over the foreground and away from it: nothing may move.
  void IdleMoves() {
    const std::optional<TPoint> over = GrabPoint(demo_.Form());
    const TPoint away[] = {TPoint(3, 590), TPoint(680, 3), TPoint(345, 590)};
    for (const TPoint p : away) {
      if (over) Move(*over);
      Move(p);
    }
  }

  // Wherever a drag ended over the background, the screen shows it wrapped around.
  // Returns whether it was.
  bool ExpectWrappedIfOverlapping() {
    const TForm1& form = demo_.Form();
    TRect overlap;
    if (!IntersectRect(overlap, LayerBounds(form.Image1), LayerBounds(form.Image2))) return false;
    ++wrapChecks_;
    const PixelBuffer expected = Wrapped(back_, fore_, TPoint(form.Image1->Left, form.Image1->Top), at_);
    EXPECT_EQ(Differences(ScreenUnderBackground(demo_), expected), 0)
        << "after move " << moves_ << ", foreground at " << at_.x << "," << at_.y;
    return true;
  }

  std::size_t heapAfterWarmUp() const { return heapAfterWarmUp_; }
  int wrapChecks() const { return wrapChecks_; }
  void Start() { at_ = TPoint(demo_.Form().Image2->Left, demo_.Form().Image2->Top); }

 private:
  DemoHarness& demo_;
  const PixelBuffer& back_;
  const PixelBuffer& fore_;
  int moves_ = 0;
  TPoint at_;
  std::optional<TPoint> grab_;  // grab point in the foreground's coordinates while held
  std::size_t heapAfterWarmUp_ = 0;
  int wrapChecks_ = 0;
};

TEST(LongSession, HundredThousandMovesKeepTheWrapAndTheHeap) {
  const PixelBuffer back = NumberedPicture(kBackW, kBackH, 1);
  const PixelBuffer fore = NumberedPictureWithWhite(kForeW, kForeH, 2);
  const LiveObjects atStart = LiveObjects::Now();
  {
    DemoHarness demo;
    demo.WritePictures(back, fore);
    demo.Start();
    const TForm1& form = demo.Form();
    const int l1 = form.Image1->Left, t1 = form.Image1->Top;
    const int cw = form.ClientWidth, ch = form.ClientHeight;
    // Foreground positions per axis: straddling the leading edge, inside, straddling the
    // trailing edge, apart, and past each client edge (where the drag stops).
    const std::array<int, 6> lefts = {l1 - 10, l1 + 20, l1 + kBackW - 10, l1 - 60, -40, cw + 20};
    const std::array<int, 6> tops = {t1 - 6, t1 + 16, t1 + kBackH - 6, t1 + 70, -30, ch + 20};

    Session session(demo, back, fore);
    session.Start();
    int waypoint = 0;
    LiveObjects afterWarmUp;
    while (session.moves() < kMoves - kFinalMoves && !HasFatalFailure()) {
      // Every pair of classes in turn, in an order that visits each from many others.
      const int i = (waypoint * 7) % 36;
      const TPoint target(lefts[i % 6], tops[(i / 6 + waypoint) % 6]);
      ASSERT_TRUE(session.holding() || session.Grab()) << "the foreground cannot be reached";
      session.DragTo(target);
      if (GrabPoint(form)) {  // let go only where it can be grabbed again
        session.Release();
        session.ExpectWrappedIfOverlapping();
        session.IdleMoves();
        if (waypoint % 9 == 0) {
          demo.ClickMerge();
          ASSERT_TRUE(demo.Desktop().ErrorBoxes().empty());
        }
      }
      if (session.moves() >= 1000 && afterWarmUp == LiveObjects{}) afterWarmUp = LiveObjects::Now();
      ++waypoint;
    }
    ASSERT_FALSE(HasFatalFailure());

    // End over the background's bottom-right corner, wrapped on both axes.
    if (!session.holding()) {
      ASSERT_TRUE(session.Grab());
    }
    session.DragTo(TPoint(l1 + kBackW - 9, t1 + kBackH - 5));
    session.Release();
    while (session.moves() < kMoves) session.Move(TPoint(3 + session.moves() % 40, 590));
    ASSERT_TRUE(session.ExpectWrappedIfOverlapping());
    ASSERT_GT(session.wrapChecks(), waypoint / 8);
    demo.ClickMerge();
    const auto merged = demo.ReadFile("merge.bmp");
    ASSERT_TRUE(merged);
    EXPECT_EQ(Differences(DecodeBmp(*merged).pixels,
                          Wrapped(back, fore, TPoint(l1, t1), TPoint(form.Image2->Left, form.Image2->Top))),
              0);

    const std::size_t heapAtEnd = HeapBytesInUse();
    std::printf("%d moves, %d waypoints, %d wrap checks; heap after 1000 moves %zu bytes, at the end %zu\n",
                session.moves(), waypoint, session.wrapChecks(), session.heapAfterWarmUp(), heapAtEnd);
    EXPECT_LE(heapAtEnd, session.heapAfterWarmUp() + 64 * 1024) << "the heap grew during the session";
    EXPECT_EQ(LiveObjects::Now(), afterWarmUp);
    EXPECT_EQ(demo.Desktop().PendingInput(), 0u);
  }
  EXPECT_EQ(LiveObjects::Now(), atStart);
  EXPECT_FALSE(LeaksFound());
}

}  // namespace
