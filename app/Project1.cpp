// The program entry: brings up the application object, creates the main window and runs the
// message loop until it is closed.
#include "Unit1.h"
#include "runtime/Application.h"
#include "runtime/WinMain.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (Exception& exception) {
    Application->ShowException(&exception);
  } catch (...) {
    // Anything that is not one of ours is reported as an exception with no message.
    Exception unknown("");
    Application->ShowException(&unknown);
  }
  return 0;
}
