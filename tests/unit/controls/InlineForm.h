#pragma once
// A form read from a form description written in the test itself, for tests of a control
// class: it publishes two members of class Control, Control1 and Control2, and nothing else.
//
//   TestHost host;
//   TInlineForm<TImage>& form = ReadInlineForm<TImage>(host, R"(
//     object Form: TInlineForm
//       ClientWidth = 40
//       ClientHeight = 30
//       object Control1: TImage
//         Left = 4
//         Enabled = False
//       end
//     end)");
//   form.Show();  // the screen: host.backend.LastPresentation().image
//   form.Control1->Left = 10;  // a change shows only when the form paints again:
//   form.Update();             // read LastPresentation() again after it

#include <string_view>

#include "RecordingBackend.h"
#include "controls/Control.h"
#include "controls/Form.h"
#include "controls/description/FormDescription.h"
#include "controls/description/PublishedTable.h"

template <class Control>
class TInlineForm : public TForm {
 public:
  explicit TInlineForm(TComponent* owner) : TForm(owner) {}

  Control* Control1 = nullptr;
  Control* Control2 = nullptr;

  static const PublishedTable<TInlineForm>& Published() {
    static const PublishedTable<TInlineForm> table = PublishedTable<TInlineForm>()
                                                         .Member("Control1", &TInlineForm::Control1)
                                                         .Member("Control2", &TInlineForm::Control2);
    return table;
  }
};

// The form read from text, owned by host.
template <class Control>
TInlineForm<Control>& ReadInlineForm(TestHost& host, std::string_view text) {
  auto* form = new TInlineForm<Control>(&host);
  ReadFormDescription(*form, text, TInlineForm<Control>::Published().Bindings());
  return *form;
}
