#include "backend/win32/MessageLoop.h"

#include <windows.h>

#include <utility>

#include "backend/win32/ClientWindow.h"
#include "base/Exception.h"

namespace backend::win32 {

MessageLoop::MessageLoop() : thread_(GetCurrentThreadId()) {}

void MessageLoop::Run() {
  quit_ = false;
  MSG message;
  while (!quit_ && !pending_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) break;  // WM_QUIT
    if (got < 0) throw Exception("The message loop failed");
    // Enter and Space on a focused push button, Tab between the controls: what a dialog box
    // does for its controls, done for every window of ours.
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && IsClientWindow(root) && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void MessageLoop::Quit() {
  quit_ = true;
  // Quit is called by a window procedure, mostly from a message the loop dispatched, after
  // which the loop sees quit_. A message sent to a window from another thread or process
  // (WM_CLOSE, say) is handled inside GetMessageW, which would wait on: this wakes it. Not
  // WM_QUIT, which would still be queued when Run has returned and end the next modal loop
  // (an error box reporting what Run raised) at once.
  PostThreadMessageW(thread_, WM_NULL, 0, 0);
}

void MessageLoop::Fail(std::exception_ptr exception) {
  if (!pending_) pending_ = std::move(exception);
  Quit();
}

}  // namespace backend::win32
