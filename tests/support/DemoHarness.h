#pragma once
// Runs the real main window on the headless desktop, in a fresh temporary folder that holds
// its pictures and receives merge.bmp, and drives it with the mouse in screen coordinates.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "backend/headless/HeadlessBackend.h"
#include "graphics/PixelBuffer.h"

class TApplication;

// The headless desktop the program starts on.
struct DemoScreen {
  int width = backend::HeadlessBackend::kDefaultScreenWidth;
  int height = backend::HeadlessBackend::kDefaultScreenHeight;
  int pixelsPerInch = backend::kDefaultPixelsPerInch;
};

class DemoHarness {
 public:
  DemoHarness();  // makes the folder and makes it the current directory
  ~DemoHarness();  // closes the program (running FormDestroy), restores the directory, removes the folder
  DemoHarness(const DemoHarness&) = delete;
  DemoHarness& operator=(const DemoHarness&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // Writes a picture as a 24-bit BMP file into the folder.
  void WritePicture(const std::string& name, const PixelBuffer& pixels) const;
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& name) const;

  // Starts the program as its entry does, on a desktop like screen: creates the main window
  // (running FormCreate) and shows it. Error boxes raised meanwhile are recorded by the
  // desktop.
  void Start(const DemoScreen& screen = {});
  // Ends the program as a close request would, running FormDestroy. Done by the destructor
  // when not called.
  void Stop();

  backend::HeadlessBackend& Desktop() const { return *desktop_; }
  TForm1& Form() const { return *Form1; }
  TPoint ClientToScreen(TPoint client) const;
  TPoint ScreenOf(const TImage* image, int x, int y) const;  // a point of a layer, on the screen

  // Mouse input at client coordinates of the main window, delivered at once.
  void Press(TPoint client, backend::MouseButton button = backend::MouseButton::Left);
  void Move(TPoint client);
  void Release(backend::MouseButton button = backend::MouseButton::Left);
  // Presses on the foreground layer at grab (its own coordinates), moves the layer so its
  // top-left reaches target in steps, and releases.
  void DragForeground(TPoint grab, TPoint target, int steps = 1,
                      backend::MouseButton button = backend::MouseButton::Left);
  // Brings the foreground layer's top-left to target (client coordinates) with a left drag
  // grabbed at grab (its own coordinates). A layer that sticks out of the client area is
  // first pulled flush by a press and a move without displacement (at the grab point, or
  // the nearest point of the layer on the client area), so that the drag then lands
  // exactly.
  void PlaceForeground(TPoint target, TPoint grab = TPoint(1, 1), int steps = 1);
  void ClickMerge();

  // What the screen shows over the client area of the main window.
  PixelBuffer ClientOnScreen() const;
  // What the screen shows over a rectangle given in client coordinates (it may reach past
  // the client area).
  PixelBuffer ScreenAt(const TRect& client) const;
  // The pixel the form paints where no layer covers it.
  Pixel FormColour() const;

 private:
  void Pump();

  std::filesystem::path previous_;
  std::filesystem::path folder_;
  std::unique_ptr<TApplication> application_;
  backend::HeadlessBackend* desktop_ = nullptr;
};

// Solid and patterned test pictures.
PixelBuffer SolidPicture(int width, int height, Pixel colour);
// Every pixel a colour of its own (never white), so any misplaced pixel shows.
PixelBuffer NumberedPicture(int width, int height, std::uint32_t seed);
// A numbered picture with white (see-through) pixels scattered through it, a white column
// and a white row, so transparency shows at edges and inside.
PixelBuffer NumberedPictureWithWhite(int width, int height, std::uint32_t seed);

TRect LayerBounds(const TImage* image);
