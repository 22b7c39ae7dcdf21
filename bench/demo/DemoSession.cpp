/*
 * Runs the main window out of a temporary current directory and feeds it mouse input.
 * NewApplication, CreateForm and Show go in that order, and input needs the form and desktop they
 * leave. The application owns the desktop; desktop_ only borrows it.
 */
#include "DemoSession.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "runtime/Application.h"

namespace fs = std::filesystem;

DemoSession::DemoSession(const fs::path& back, const fs::path& fore) : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "quenmark-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  fs::copy_file(back, folder_ / "back.bmp");
  fs::copy_file(fore, folder_ / "fore.bmp");
  fs::current_path(folder_);
}

DemoSession::~DemoSession() {
  Stop();
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(folder_, ignored);
}

void DemoSession::NewApplication() {
  // Assigning application_ alone would build the new application while the old one still lived.
  Stop();
  ResetDragState();
  auto windowSystem = std::make_unique<BenchDesktop>();
  desktop_ = windowSystem.get();
  application_ = std::make_unique<TApplication>(std::move(windowSystem), "quenmark-demo");
  Application->Initialize();
}

void DemoSession::CreateForm() { Application->CreateForm(Form1); }

void DemoSession::Show() { Application->Run(); }  // shows the window; returns once idle

void DemoSession::Start() {
  NewApplication();
  CreateForm();
  Show();
}

void DemoSession::Stop() {
  application_.reset();
  desktop_ = nullptr;
  Form1 = nullptr;
}

void DemoSession::MoveTo(TPoint client) {
  const TPoint p = Form().ClientToScreen(client);
  desktop_->MouseMove(p.x, p.y);
  desktop_->Run();
}

void DemoSession::Press(TPoint client) {
  const TPoint p = Form().ClientToScreen(client);
  desktop_->MouseMove(p.x, p.y);
  desktop_->MousePress(backend::MouseButton::Left);
  desktop_->Run();
}

void DemoSession::Release() {
  desktop_->MouseRelease(backend::MouseButton::Left);
  // Waiting past the double-click time keeps the next Press from pairing with this one.
  desktop_->Wait(backend::HeadlessBackend::kDoubleClickTime + 1);
  desktop_->Run();
}
