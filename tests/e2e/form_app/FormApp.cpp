// A small program for the end-to-end tests of the window system: a form with a red picture
// and a button whose handler fails. Presses on the picture are written to stdout.

#include <cstdio>
#include <string_view>

#include "controls/Button.h"
#include "controls/Form.h"
#include "controls/Image.h"
#include "controls/Mouse.h"
#include "controls/description/FormDescription.h"
#include "runtime/Application.h"
#include "runtime/WinMain.h"

extern const std::string_view kAppFormDescription;

class TAppForm : public TForm {
 public:
  // Both pointers are published by name below. CreateForm runs InitializeForm before DoCreate, so
  // the description has been applied by the time OnCreate handlers use them.
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;

  void FormCreate(TObject*) {
    Image1->Canvas->Brush->Color = clRed;
    Image1->Canvas->FillRect(Rect(0, 0, Image1->Width, Image1->Height));
  }
  void Image1MouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    std::printf("down %d %d %d %s\n", static_cast<int>(Button), X, Y, Shift.Contains(ssDouble) ? "double" : "single");
    // Stdout is usually buffered when it is a pipe or file; flushing lets a waiting reader see
    // each press at once.
    std::fflush(stdout);
  }
  // The message ends in a letter, so the standard error box shows it as "Button clicked." with a
  // full stop added.
  void Button1Click(TObject*) { throw Exception("Button clicked"); }

  explicit TAppForm(TComponent* Owner) : TForm(Owner) {}
  static std::string_view Description() { return kAppFormDescription; }
  static const PublishedTable<TAppForm>& Published() {
    static const PublishedTable<TAppForm> table = PublishedTable<TAppForm>()
                                                      .Member("Image1", &TAppForm::Image1)
                                                      .Member("Button1", &TAppForm::Button1)
                                                      .Handler("FormCreate", &TAppForm::FormCreate)
                                                      .Handler("Image1MouseDown", &TAppForm::Image1MouseDown)
                                                      .Handler("Button1Click", &TAppForm::Button1Click);
    return table;
  }
};

TAppForm* AppForm = nullptr;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    Application->Initialize();
    // A failing constructor or form description lands in the catch below with AppForm null again;
    // an exception from OnCreate is reported inside CreateForm, and Run still follows.
    Application->CreateForm(AppForm);
    Application->Run();
  } catch (Exception& exception) {
    Application->ShowException(&exception);
  }
  return 0;
}
