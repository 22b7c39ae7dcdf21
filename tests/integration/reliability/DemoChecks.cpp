/*
 * Probes a running demo from outside: one drag and one merge, each compared with a result worked
 * out here. GrabPoint picks where to press, WindowWorks drives the harness and predicts the
 * landing place from bounds read before the drag, then decodes merge.bmp and compares it with the
 * screen. The first mismatch ends the check with a message describing it.
 */
#include "DemoChecks.h"

#include <ostream>

#include "graphics/Bitmap.h"
#include "graphics/LiveCounts.h"
#include "graphics/bmp/BmpDecoder.h"

namespace {

// Right and Bottom are exclusive, so a rectangle from 0 to 10 holds 0 through 9.
bool Inside(TPoint p, const TRect& r) { return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom; }

// Gives 0 when already level with the target; otherwise a full step, even if the target is nearer
// than that.
int Toward(int from, int to, int step) { return from < to ? step : from > to ? -step : 0; }

// Where a drag step puts one axis of Image2: the whole displacement, or flush with the client
// edge it would pass.
int DraggedTo(int start, int delta, int extent, int clientExtent) {
  const int proposed = start + delta;
  if (proposed < 0) return 0;
  // With start 570, delta 9, extent 24 and a client extent of 600, 579 + 24 passes the edge, so
  // the result is 576.
  if (proposed + extent > clientExtent) return clientExtent - extent;
  return proposed;
}

bool SameColours(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  // The mask drops the top byte of each pixel, so only the three colour bytes count.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (((a.Row(y)[x] ^ b.Row(y)[x]) & 0x00FFFFFFu) != 0) return false;
  return true;
}

}  // namespace

std::optional<TPoint> GrabPoint(const TForm1& form) {
  const TRect image2 = LayerBounds(form.Image2);
  TRect reachable;
  if (!IntersectRect(reachable, image2, form.ClientRect)) return std::nullopt;
  // The wrap copies above it take no mouse input; only the button hides it.
  const TRect button = Bounds(form.Button1->Left, form.Button1->Top, form.Button1->Width, form.Button1->Height);
  // Tries the middle first, then the quarter points, and the edges last.
  for (const int fx : {2, 1, 3, 0, 4}) {
    for (const int fy : {2, 1, 3, 0, 4}) {
      // The - 1 keeps the last sample inside: for a width of 24, fx 2 gives offset 11 and fx 4
      // gives 23.
      const TPoint p(reachable.Left + (reachable.Width() - 1) * fx / 4,
                     reachable.Top + (reachable.Height() - 1) * fy / 4);
      if (!Inside(p, button)) return p;
    }
  }
  return std::nullopt;
}

PixelBuffer ScreenUnderBackground(const DemoHarness& demo) { return demo.ScreenAt(LayerBounds(demo.Form().Image1)); }

testing::AssertionResult WindowWorks(DemoHarness& demo) {
  // Boxes already up are the caller's affair; only a change in this count fails the check.
  const std::size_t boxes = demo.Desktop().ErrorBoxes().size();
  const TForm1& form = demo.Form();
  if (const std::optional<TPoint> grab = GrabPoint(form)) {
    const TRect client = form.ClientRect;
    // Copied before the press, because form refers to the live window and the drag changes Image2.
    const TRect before = LayerBounds(form.Image2);
    const int dx = Toward(grab->x, client.Width() / 2, 9);
    const int dy = Toward(grab->y, client.Height() / 2, 6);
    demo.Press(*grab);
    demo.Move(TPoint(grab->x + dx, grab->y + dy));
    demo.Release();
    const TPoint expected(DraggedTo(before.Left, dx, before.Width(), client.Width()),
                          DraggedTo(before.Top, dy, before.Height(), client.Height()));
    if (form.Image2->Left != expected.x || form.Image2->Top != expected.y)
      return testing::AssertionFailure() << "the drag from " << before.Left << "," << before.Top << " by " << dx << ","
                                         << dy << " left Image2 at " << form.Image2->Left << "," << form.Image2->Top;
  }

  demo.ClickMerge();
  if (demo.Desktop().ErrorBoxes().size() != boxes)
    return testing::AssertionFailure() << "an error box came up: " << demo.Desktop().ErrorBoxes().back().text;
  const auto file = demo.ReadFile("merge.bmp");
  if (!file) return testing::AssertionFailure() << "Merge wrote no merge.bmp";
  const PixelBuffer screen = ScreenUnderBackground(demo);
  // An empty background must still produce a file, but one of zero bytes, which is not decoded.
  if (screen.Empty()) {
    if (!file->empty()) return testing::AssertionFailure() << "merge.bmp of an empty background has bytes";
    return testing::AssertionSuccess();
  }
  try {
    const DecodedBmp merged = DecodeBmp(*file);
    if (!SameColours(merged.pixels, screen))
      return testing::AssertionFailure() << "merge.bmp (" << merged.pixels.Width() << " x " << merged.pixels.Height()
                                         << ") is not the screen under the background (" << screen.Width() << " x "
                                         << screen.Height() << ")";
  } catch (const Exception& e) {
    // A decoding error becomes a failed assertion instead of escaping into the calling test.
    return testing::AssertionFailure() << "merge.bmp does not read back: " << e.Message();
  }
  return testing::AssertionSuccess();
}

LiveObjects LiveObjects::Now() { return LiveObjects{LiveBitmaps(), LiveCanvases(), OutstandingScreenDCs()}; }

std::ostream& operator<<(std::ostream& out, const LiveObjects& live) {
  return out << live.bitmaps << " bitmaps, " << live.canvases << " canvases, " << live.screenDCs << " screen DCs";
}
