#pragma once
// TApplication: the application object. It owns the window system, creates the forms,
// runs the event loop until the main form closes, and reports exceptions in the standard
// error box (or through OnException). Forms are its components; it runs each form's
// OnDestroy and then destroys the form when it is itself destroyed.

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "backend/Backend.h"
#include "base/Exception.h"
#include "base/Property.h"
#include "controls/Component.h"
#include "controls/Form.h"
#include "controls/FormHost.h"
#include "controls/description/FormDescription.h"

class TApplication : public TComponent, public TFormHost {
  std::string GetTitle() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  TForm* GetMainForm() const { return mainForm_; }
  bool GetTerminated() const { return terminated_; }

 public:
  using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;

  // Takes the window system, installs it as the screen device and becomes the global
  // Application (the one it replaces comes back when this one is destroyed).
  TApplication(std::unique_ptr<backend::Backend> windowSystem, std::string title);
  // Runs each form's OnDestroy (reporting what it raises), destroys the forms, then removes
  // the screen device and destroys the window system.
  ~TApplication() override;

  Property<TApplication, std::string, &TApplication::GetTitle, &TApplication::SetTitle> Title{this};
  ReadOnlyProperty<TApplication, TForm*, &TApplication::GetMainForm> MainForm{this};
  ReadOnlyProperty<TApplication, bool, &TApplication::GetTerminated> Terminated{this};
  // Called instead of the error box for exceptions that HandleException reports.
  TExceptionEvent OnException;

  void Initialize() {}

  // Creates a form of class T owned by this application. `reference` points at the form's
  // storage before the constructor begins; it is set back to null when the constructor or
  // the form description fails, and that exception propagates. An exception from OnCreate
  // is reported and the form is kept. The first form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference);

  // Shows the main form and runs the event loop until the main form is closed or
  // Terminate is called. Exceptions escaping the window system's dispatch are reported and
  // the loop carries on.
  void Run();
  // Ends the event loop.
  void Terminate();
  // Ends the program: runs each form's OnDestroy and destroys the forms and the other
  // components, as the destructor does, then ends the process with exitCode through the
  // window system (Backend::EndProcess); does not return.
  void EndProcess(int exitCode);

  // The standard error box: the message with the final full stop rule, Title as caption.
  void ShowException(Exception* E);
  // Reports the exception being handled (call inside a catch block): through OnException
  // when it is set, else ShowException. Anything that is not an Exception is reported as an
  // Exception with an empty message.
  void HandleException(TObject* Sender) override;

  // TFormHost
  backend::Backend& WindowSystem() override { return *windowSystem_; }
  void FormClosed(TForm* form) override;

 private:
  void FormCreated(TForm* form);
  void DestroyForms();

  std::unique_ptr<backend::Backend> windowSystem_;
  ScreenDevice* previousScreen_ = nullptr;
  TApplication* previousApplication_ = nullptr;
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The application object of the running program.
extern TApplication* Application;

// The full stop rule of the error box: "." is appended when the message is not empty and
// its last character sorts after "." (as an unsigned byte).
std::string ExceptionReportText(const std::string& message);

// The default application title: the executable's file name without its folder.
std::string TitleFromExecutablePath(const std::string& path);

template <class T>
void TApplication::CreateForm(T*& reference) {
  static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  // The storage exists before the constructor runs so that code in the constructor (and in
  // handlers it triggers) already sees the form through `reference`. A form owned by this
  // application is later destroyed with delete, which frees this storage.
  void* const storage = ::operator new(sizeof(T));
  reference = static_cast<T*>(storage);
  T* form = nullptr;
  try {
    form = new (storage) T(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(storage);
    throw;
  }
  try {
    InitializeForm(*form);
  } catch (...) {
    reference = nullptr;
    delete form;
    throw;
  }
  FormCreated(form);
  try {
    form->DoCreate();
  } catch (...) {
    HandleException(form);
  }
}
