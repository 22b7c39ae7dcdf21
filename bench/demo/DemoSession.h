#pragma once
// The real main window run on the headless desktop for benchmarks: a temporary folder holding
// back.bmp and fore.bmp (and receiving merge.bmp) as the current directory, the application
// object, and mouse input in the window's client coordinates.

#include <filesystem>
#include <memory>

#include "Unit1.h"
#include "backend/headless/HeadlessBackend.h"

class TApplication;

// The headless desktop, able to leave out its own copy of what a window presents: the copy
// is the desktop's work, not the program's (a real window system has its own way to take
// the finished image).
class BenchDesktop : public backend::HeadlessBackend {
 public:
  void Present(backend::WindowId window, const PixelBuffer& client, const DirtyRegion& dirty) override {
    if (keepPresented) HeadlessBackend::Present(window, client, dirty);
  }
  bool keepPresented = true;
};

class DemoSession {
 public:
  // Makes the folder, copies the two pictures into it as back.bmp and fore.bmp and makes it
  // the current directory. The program is not started yet.
  DemoSession(const std::filesystem::path& back, const std::filesystem::path& fore);
  // Ends the program (FormDestroy runs), restores the directory and removes the folder.
  ~DemoSession();
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

  // Makes a fresh application object on a fresh desktop (ending any earlier one).
  void NewApplication();
  // Creates the main window from its form description, which runs FormCreate.
  void CreateForm();
  // Shows the main window, as the program's Run does, and leaves the loop idle.
  void Show();
  // NewApplication, CreateForm, Show.
  void Start();
  // Ends the program: FormDestroy, then the window and the application object.
  void Stop();

  BenchDesktop& Desktop() const { return *desktop_; }
  TForm1& Form() const { return *Form1; }

  // Mouse input at client coordinates of the main window, queued on the desktop and delivered
  // at once, as the window system delivers it.
  void MoveTo(TPoint client);
  void Press(TPoint client);
  void Release();

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
  std::unique_ptr<TApplication> application_;
  BenchDesktop* desktop_ = nullptr;
};
