#pragma once
// What a form needs from whoever owns it (the application object, or a test harness): the
// window system, a place to report exceptions raised in event handlers, and word of a close.

#include "backend/Backend.h"

class TObject;
class TForm;

class TFormHost {
 public:
  virtual ~TFormHost() = default;
  virtual backend::Backend& WindowSystem() = 0;
  // Reports the exception currently being handled (called inside a catch block); the caller
  // then carries on.
  virtual void HandleException(TObject* sender) = 0;
  // The form was closed (by the window system's close request or by Close()).
  virtual void FormClosed(TForm* form) = 0;
};
