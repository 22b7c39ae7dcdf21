/*
 * Carries the application from taking over the global Application and the screen device to handing
 * them back. Forms are owned as components; the first one passed to FormCreated becomes the main
 * form, which Run shows and whose closing ends the loop through Terminate. Exceptions from the
 * event loop and from OnDestroy meet in HandleException, which calls OnException or shows the
 * error box.
 */
#include "runtime/Application.h"

#include <exception>
#include <utility>

TApplication* Application = nullptr;

std::string ExceptionReportText(const std::string& message) {
  // "Not found" ends in d (100, above the full stop's 46) and gains a stop; "Done!" ends in ! (33)
  // and stays as it is.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string TitleFromExecutablePath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TApplication::TApplication(std::unique_ptr<backend::Backend> windowSystem, std::string title)
    : TComponent(nullptr),
      windowSystem_(std::move(windowSystem)),
      previousScreen_(InstalledScreenDevice()),
      previousApplication_(Application),
      title_(std::move(title)) {
  InstallScreenDevice(windowSystem_.get());
  Application = this;
}

TApplication::~TApplication() {
  DestroyForms();
  DestroyComponents();
  // Restored only while this object's device is still the installed one, so a later replacement is
  // left in place.
  if (InstalledScreenDevice() == windowSystem_.get()) InstallScreenDevice(previousScreen_);
  if (Application == this) Application = previousApplication_;
}

void TApplication::EndProcess(int exitCode) {
  DestroyForms();
  DestroyComponents();
  windowSystem_->EndProcess(exitCode);
}

void TApplication::FormCreated(TForm* form) {
  if (!mainForm_) mainForm_ = form;
}

void TApplication::DestroyForms() {
  // Newest first, as components are destroyed; each form's OnDestroy runs while its controls
  // still exist, and what it raises is reported without stopping the shutdown.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    // An OnDestroy handler may have destroyed other components, leaving this index past the end.
    if (i >= ComponentCount()) continue;
    TForm* const form = dynamic_cast<TForm*>(Components(i));
    if (!form) continue;
    try {
      form->DoDestroy();
    } catch (...) {
      HandleException(form);
    }
    if (form == mainForm_) mainForm_ = nullptr;
    delete form;
  }
}

void TApplication::Run() {
  if (!mainForm_ || terminated_) return;
  mainForm_->Show();
  while (!terminated_) {
    try {
      windowSystem_->Run();
      // A normal return ends the loop for good; only an exception leads to another pass.
      return;
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::Terminate() {
  // Set before Quit so that Run stops even when an exception escapes the dispatch afterwards.
  terminated_ = true;
  windowSystem_->Quit();
}

void TApplication::FormClosed(TForm* form) {
  if (form == mainForm_) Terminate();
}

void TApplication::ShowException(Exception* E) {
  const std::string text = ExceptionReportText(E ? E->Message() : std::string());
  windowSystem_->ShowErrorBox(title_, text);
}

void TApplication::HandleException(TObject* Sender) {
  const std::exception_ptr current = std::current_exception();
  if (!current) return;
  const auto report = [&](Exception* E) {
    if (OnException) {
      OnException(Sender, E);
    } else {
      ShowException(E);
    }
  };
  try {
    std::rethrow_exception(current);
  } catch (Exception& e) {
    report(&e);
  } catch (...) {
    // Only the class library's exceptions carry a message meant for the user.
    Exception replacement("");
    report(&replacement);
  }
}
