#pragma once
// The contract between a painted control's Paint and its CoversOpaquely, checked on every
// rectangle of a small client image: Paint changes nothing outside the clip it is given, and
// where CoversOpaquely(area) says yes, Paint sets every pixel of area whatever lay there
// before. A form that trusts a wrong yes starts painting at that control and shows whatever
// its image held there (black, or an earlier frame).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "controls/Control.h"
#include "graphics/PixelBuffer.h"
#include "graphics/Types.h"

// Checks control against every rectangle of client pixels (0, 0)-(width, height); keep the
// client small (a few dozen pixels a side), since that is width^2 * height^2 / 4 rectangles.
inline ::testing::AssertionResult KeepsThePaintContract(TGraphicControl& control, int width, int height) {
  // What lay beneath, twice: a pixel that Paint sets comes out the same over both.
  constexpr Pixel kBeneath[2] = {RgbPixel(1, 2, 3), RgbPixel(254, 253, 252)};
  const TRect bounds = control.BoundsRect;
  PixelBuffer painted[2] = {PixelBuffer(width, height), PixelBuffer(width, height)};
  for (int top = 0; top < height; ++top)
    for (int bottom = top + 1; bottom <= height; ++bottom)
      for (int left = 0; left < width; ++left)
        for (int right = left + 1; right <= width; ++right) {
          const TRect area(left, top, right, bottom);
          const bool covers = control.CoversOpaquely(area);
          // The form paints a control only where area meets its bounds.
          TRect clip;
          const bool paints = IntersectRect(clip, area, bounds);
          for (int i = 0; i < 2; ++i) {
            FillPixels(painted[i], painted[i].Bounds(), kBeneath[i]);
            if (paints) control.Paint(painted[i], clip);
          }
          const auto where = [&](int x, int y) {
            std::ostringstream s;
            s << "area (" << left << "," << top << ")-(" << right << "," << bottom << "), pixel " << x << "," << y;
            return s.str();
          };
          for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
              const bool inClip = paints && PtInRect(clip, TPoint(x, y));
              if (!inClip && (painted[0].At(x, y) != kBeneath[0] || painted[1].At(x, y) != kBeneath[1]))
                return ::testing::AssertionFailure() << "Paint changed a pixel outside its clip: " << where(x, y);
              if (covers && PtInRect(area, TPoint(x, y)) && painted[0].At(x, y) != painted[1].At(x, y))
                return ::testing::AssertionFailure()
                       << "CoversOpaquely said yes, but Paint left a pixel as it was: " << where(x, y);
            }
        }
  return ::testing::AssertionSuccess();
}
