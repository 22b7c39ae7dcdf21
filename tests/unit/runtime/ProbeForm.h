#pragma once
// A small form for the application tests. What its constructor and handlers do is set by
// the test through a Script it points the form class at.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/Button.h"
#include "controls/Form.h"
#include "controls/Image.h"
#include "controls/description/FormDescription.h"

class TProbeForm : public TForm {
 public:
  struct Script {
    TProbeForm** reference = nullptr;  // the variable CreateForm fills
    bool referenceSetBeforeConstruction = false;
    bool failConstruction = false;
    std::string description;  // replaces the form's own description when not empty
    std::function<void()> onCreate;
    std::function<void()> onDestroy;
    std::function<void()> onClick;
    std::vector<std::string> log;  // "create", "destroy" (with controls alive or not), "gone"
  };
  // The script the next forms follow; owned by the test.
  static Script* script;

  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void Button1Click(TObject* Sender);

  explicit TProbeForm(TComponent* Owner);
  ~TProbeForm() override;

  static std::string_view Description();
  static const PublishedTable<TProbeForm>& Published();
};
