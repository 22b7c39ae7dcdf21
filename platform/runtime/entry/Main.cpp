// The process entry: opens the window system, creates the Application object (titled after
// the executable) and calls the program's WinMain. What escapes WinMain is reported in the
// standard error box, as WinMain itself would; the forms are then destroyed and the process
// ends with WinMain's result (0 after such a report) through the window system. Without a
// display the program says so on one line and fails.

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/Exception.h"
#include "runtime/Application.h"
#include "runtime/WinMain.h"
#include "runtime/entry/ProgramTitle.h"

int main(int argc, char** argv) {
  const std::string program = ProgramTitle(argc, argv);
  std::unique_ptr<backend::Backend> windowSystem;
  try {
    windowSystem = backend::CreateBackend(argc, argv);
  } catch (const std::exception& e) {
    // Piece by piece, allocating nothing; not fprintf, as MinGW-w64 links its own printf into
    // a program that calls one.
    for (const char* piece : {program.c_str(), ": ", e.what(), "\n"}) std::fputs(piece, stderr);
    return 1;
  }

  TApplication application(std::move(windowSystem), program);
  int result = 0;
  try {
    result = WinMain(nullptr, nullptr, nullptr, 0);
  } catch (Exception& e) {
    application.ShowException(&e);
    result = 0;
  } catch (...) {
    Exception replacement("");
    application.ShowException(&replacement);
    result = 0;
  }
  application.EndProcess(result);
}
