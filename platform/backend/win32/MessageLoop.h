#pragma once
// The thread's message loop: runs until Quit, lets each of the program's top-level windows
// handle its dialog keys (Tab, Enter and Space on its buttons) as a dialog box does, and keeps
// an exception a window procedure caught, for Run to raise once the loop has ended: an
// exception must not unwind through Windows' own stack frames between DispatchMessage and the
// window procedure.

#include <exception>

namespace backend::win32 {

class MessageLoop {
 public:
  MessageLoop();

  // Runs until Quit (or a WM_QUIT posted to the thread), then raises the exception a window
  // procedure kept, if any. One kept before Run began is raised at once. A Quit made before
  // Run began does not end it.
  void Run();
  // Ends Run once the message being handled returns.
  void Quit();

  // For window procedures: keeps the first exception and ends the loop. While one is kept,
  // windows pass nothing more to their owners.
  void Fail(std::exception_ptr exception);
  bool Failed() const { return static_cast<bool>(pending_); }

 private:
  const unsigned long thread_;
  bool quit_ = false;
  std::exception_ptr pending_;
};

}  // namespace backend::win32
