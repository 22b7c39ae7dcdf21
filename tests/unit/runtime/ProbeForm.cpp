/*
 * Acts out the script a test supplies and logs what happens to the form. The handlers log before
 * they run their callback, so one that throws still leaves its entry. The constructor, handlers
 * and destructor all go through the static script pointer, so it must be set before the first form
 * is created and stay set until the last is destroyed.
 */
#include "ProbeForm.h"

#include "base/Exception.h"

extern const std::string_view kProbeFormDescription;

TProbeForm::Script* TProbeForm::script = nullptr;

TProbeForm::TProbeForm(TComponent* Owner) : TForm(Owner) {
  // True when the creator stored this form's address before the constructor ran; a null reference
  // gives false.
  script->referenceSetBeforeConstruction = script->reference && *script->reference == this;
  if (script->failConstruction) throw Exception("construction failed");
}

TProbeForm::~TProbeForm() { script->log.push_back("gone"); }

void TProbeForm::FormCreate(TObject*) {
  script->log.push_back("create");
  if (script->onCreate) script->onCreate();
}

void TProbeForm::FormDestroy(TObject*) {
  script->log.push_back(Button1 && FindComponent("Button1") ? "destroy with controls" : "destroy");
  if (script->onDestroy) script->onDestroy();
}

void TProbeForm::Button1Click(TObject*) {
  script->log.push_back("click");
  if (script->onClick) script->onClick();
}

std::string_view TProbeForm::Description() {
  // The view points into the script's own string, which must stay unchanged while the description
  // is being read.
  return script->description.empty() ? kProbeFormDescription : script->description;
}

const PublishedTable<TProbeForm>& TProbeForm::Published() {
  static const PublishedTable<TProbeForm> table = PublishedTable<TProbeForm>()
                                                      .Member("Image1", &TProbeForm::Image1)
                                                      .Member("Button1", &TProbeForm::Button1)
                                                      .Handler("FormCreate", &TProbeForm::FormCreate)
                                                      .Handler("FormDestroy", &TProbeForm::FormDestroy)
                                                      .Handler("Button1Click", &TProbeForm::Button1Click);
  return table;
}
