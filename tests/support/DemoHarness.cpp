/*
 * Each run builds an application on a headless desktop that the application owns, while the
 * harness keeps a bare pointer to that desktop for input and screen reads. Mouse helpers turn
 * client points into screen points, queue events on the desktop, then run it so that the program
 * has handled them before the helper returns. Form1 and the current directory are shared by the
 * whole process, so two harnesses cannot be in use side by side.
 */
#include "DemoHarness.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "graphics/bmp/BmpFile.h"
#include "runtime/Application.h"

namespace fs = std::filesystem;
using backend::HeadlessBackend;
using backend::MouseButton;

// The members are initialised in declaration order, so the old directory is noted and the folder
// exists before the body switches to it.
DemoHarness::DemoHarness(const fs::path& base) : previous_(fs::current_path()), folder_("quenmark-demo-", base) {
  fs::current_path(folder_.Path());
}

DemoHarness::~DemoHarness() {
  // FormDestroy runs here, while the scratch folder is still the current directory.
  Stop();
  std::error_code ignored;
  // The folder is left before its own destructor removes it, since Windows will not delete a
  // current directory. The error code form keeps the destructor from throwing.
  fs::current_path(previous_, ignored);
}

void DemoHarness::WritePicture(const std::string& name, const PixelBuffer& pixels) const {
  SaveBmpFile(folder_ / name, pixels, 24);
}

void DemoHarness::WritePictures(const PixelBuffer& back, const PixelBuffer& fore) const {
  WritePicture("back.bmp", back);
  WritePicture("fore.bmp", fore);
}

void DemoHarness::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void DemoHarness::CopyFile(const fs::path& from, const std::string& name) const {
  fs::copy_file(from, folder_ / name, fs::copy_options::overwrite_existing);
}

std::optional<std::vector<std::uint8_t>> DemoHarness::ReadFile(const std::string& name) const {
  // A file that cannot be opened gives nullopt, while an empty one gives an empty vector.
  std::ifstream in(folder_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void DemoHarness::NewApplication(std::unique_ptr<HeadlessBackend> desktop) {
  Stop();
  ResetDragState();
  // Taken before the move below, which leaves the unique_ptr empty.
  desktop_ = desktop.get();
  application_ = std::make_unique<TApplication>(std::move(desktop), "quenmark-demo");
  Application->Initialize();
}

void DemoHarness::CreateForm() { Application->CreateForm(Form1); }

void DemoHarness::Show() { Application->Run(); }  // shows the window; returns once no input waits

void DemoHarness::Start(const DemoScreen& screen) {
  auto desktop = std::make_unique<HeadlessBackend>(screen.width, screen.height);
  // Set before the form exists, so that the form is created at this density.
  desktop->SetPixelsPerInch(screen.pixelsPerInch);
  Start(std::move(desktop));
}

void DemoHarness::Start(std::unique_ptr<HeadlessBackend> desktop) {
  NewApplication(std::move(desktop));
  CreateForm();
  Show();
}

void DemoHarness::Stop() {
  // The application goes first, as closing it still runs form code; the pointers are cleared only
  // afterwards. A second call finds nothing to end, and Form() and Desktop() may not be used until
  // the next start.
  application_.reset();
  desktop_ = nullptr;
  Form1 = nullptr;
}

TPoint DemoHarness::ClientToScreen(TPoint client) const { return Form().ClientToScreen(client); }

void DemoHarness::Pump() { desktop_->Run(); }

void DemoHarness::Press(TPoint client, MouseButton button) {
  const TPoint p = ClientToScreen(client);
  // The press carries no position of its own, so the pointer has to be there first.
  desktop_->MouseMove(p.x, p.y);
  desktop_->MousePress(button);
  Pump();
}

void DemoHarness::Move(TPoint client) {
  const TPoint p = ClientToScreen(client);
  desktop_->MouseMove(p.x, p.y);
  Pump();
}

void DemoHarness::Release(MouseButton button) {
  desktop_->MouseRelease(button);
  // Keeps the next press from counting as the second of a double click.
  desktop_->Wait(HeadlessBackend::kDoubleClickTime + 1);
  Pump();
}

void DemoHarness::DragForeground(TPoint grab, TPoint target, int steps, MouseButton button) {
  const TImage* image = Form().Image2;
  // Read before the press, which may itself shift a layer that sticks out of the client area.
  const TPoint start(image->Left, image->Top);
  Press(TPoint(start.x + grab.x, start.y + grab.y), button);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the rounding from adding up: from 10 to 25 in 4 steps
    // gives 13, 17, 21 and 25. The last step always lands on target; with no steps there is only a
    // press and a release.
    const int x = start.x + (target.x - start.x) * i / steps;
    const int y = start.y + (target.y - start.y) * i / steps;
    Move(TPoint(x + grab.x, y + grab.y));
  }
  Release(button);
}

void DemoHarness::PlaceForeground(TPoint target, TPoint grab, int steps) {
  const TRect client = Form().ClientRect;
  const TRect bounds = LayerBounds(Form().Image2);
  TRect inside;
  if (!IntersectRect(inside, bounds, client)) throw std::logic_error("the foreground is off the client area");
  if (inside != bounds) {
    // Right and Bottom are exclusive, hence the - 1. A layer from -20 to 80 on a client area from
    // 0 to 200 shows 0 to 80, so a grab at 1 means -19 and is clamped to 0.
    const TPoint at(std::clamp(bounds.Left + grab.x, inside.Left, inside.Right - 1),
                    std::clamp(bounds.Top + grab.y, inside.Top, inside.Bottom - 1));
    Press(at);
    Move(at);
    Release();
  }
  DragForeground(grab, target, steps);
}

void DemoHarness::ClickMerge() {
  const TRect r = desktop_->ButtonRect(desktop_->Buttons(Form().Handle()).at(0));
  desktop_->Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  desktop_->Wait(HeadlessBackend::kDoubleClickTime + 1);
  Pump();
}

PixelBuffer DemoHarness::ClientOnScreen() const {
  // The desktop gives this rectangle in screen coordinates, ready for ReadScreen, unlike the
  // form's own ClientRect.
  const TRect client = desktop_->ClientRect(Form().Handle());
  PixelBuffer out(client.Width(), client.Height());
  desktop_->ReadScreen(client, out);
  return out;
}

PixelBuffer DemoHarness::ScreenAt(const TRect& client) const {
  // Only the corner needs translating, as the size is the same in both coordinate systems.
  const TPoint origin = ClientToScreen(TPoint(client.Left, client.Top));
  PixelBuffer out(client.Width(), client.Height());
  desktop_->ReadScreen(Bounds(origin.x, origin.y, client.Width(), client.Height()), out);
  return out;
}

Pixel DemoHarness::FormColour() const { return PixelFromColor(ColorToRGB(Form().Color)); }

TRect LayerBounds(const TImage* image) { return Bounds(image->Left, image->Top, image->Width, image->Height); }
