#pragma once
// The main window: a background layer, the foreground layer the user drags, its three wrap
// copies, and the "Merge" button.

#include <memory>
#include <string_view>

#include "controls/Button.h"
#include "controls/Form.h"
#include "controls/Image.h"
#include "controls/Mouse.h"
#include "controls/description/PublishedTable.h"
#include "graphics/Bitmap.h"

class TForm1 : public TForm {
 public:  // bound by name from the form description
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TButton* Button1 = nullptr;
  TImage* Image4 = nullptr;
  TImage* Image5 = nullptr;
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormAfterMonitorDpiChanged(TObject* Sender, int OldDPI, int NewDPI);
  void Image2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Button1Click(TObject* Sender);

 private:
  std::unique_ptr<TBitmap> BackBitmap;  // the background as loaded from "back.bmp"
  std::unique_ptr<TBitmap> ForeBitmap;  // the foreground, source of every foreground pixel
  bool LayersPlaced = false;            // both pictures loaded and the layers placed

  // Places the layers as at start-up: the background centred, the foreground beside it, the
  // copies parked and empty.
  void PlaceLayers();

 public:
  explicit TForm1(TComponent* Owner) : TForm(Owner) {}

  static std::string_view Description();
  static const PublishedTable<TForm1>& Published();
};

extern TForm1* Form1;

// The drag state starts out zero when the program starts. Tests that build several windows
// in one process call this to give each the state a fresh program would have.
void ResetDragState();
