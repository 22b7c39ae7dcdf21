#pragma once
// Runs the real main window on the headless desktop, in a scratch folder of its own that is
// the current directory and holds its pictures and receives merge.bmp, and drives it with the
// mouse in client coordinates. Tests, benchmarks and fuzzers all run the program through it;
// each may bring a desktop of its own (a HeadlessBackend or a class derived from it).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestData.h"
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
  // Makes the folder (below base) and makes it the current directory.
  explicit DemoHarness(const std::filesystem::path& base = std::filesystem::temp_directory_path());
  // Closes the program (running FormDestroy), restores the directory, removes the folder.
  ~DemoHarness();
  DemoHarness(const DemoHarness&) = delete;
  DemoHarness& operator=(const DemoHarness&) = delete;

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  // Writes a picture as a 24-bit BMP file into the folder.
  void WritePicture(const std::string& name, const PixelBuffer& pixels) const;
  // Writes both pictures the program reads, back.bmp and fore.bmp.
  void WritePictures(const PixelBuffer& back, const PixelBuffer& fore) const;
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // Copies a file into the folder under name.
  void CopyFile(const std::filesystem::path& from, const std::string& name) const;
  std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& name) const;

  // The program's start as its entry makes it, in three steps: a fresh application object on
  // desktop, with the drag state a fresh program has (ending any earlier run); the main window
  // created (running FormCreate); the window shown, input that waits delivered. Error boxes
  // raised meanwhile are recorded by the desktop.
  void NewApplication(std::unique_ptr<backend::HeadlessBackend> desktop);
  void CreateForm();
  void Show();
  // All three, on a desktop like screen.
  void Start(const DemoScreen& screen = {});
  void Start(std::unique_ptr<backend::HeadlessBackend> desktop);
  // Ends the program as a close request would, running FormDestroy. Done by the destructor
  // when not called.
  void Stop();

  backend::HeadlessBackend& Desktop() const { return *desktop_; }
  TForm1& Form() const { return *Form1; }
  TPoint ClientToScreen(TPoint client) const;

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
  ScratchFolder folder_;
  std::unique_ptr<TApplication> application_;
  backend::HeadlessBackend* desktop_ = nullptr;
};

TRect LayerBounds(const TImage* image);
