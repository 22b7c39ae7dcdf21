#pragma once
// Exceptions raised by the platform. Each carries its kind and its message; nothing below
// the application object catches them.

#include <exception>
#include <string>
#include <utility>

enum class ExceptionKind { General, FileOpen, FileCreate, Read, Write, InvalidGraphic, FormDescription };

class Exception : public std::exception {
 public:
  explicit Exception(std::string message, ExceptionKind kind = ExceptionKind::General)
      : message_(std::move(message)), kind_(kind) {}

  const std::string& Message() const noexcept { return message_; }
  ExceptionKind Kind() const noexcept { return kind_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  ExceptionKind kind_;
};

// The named kinds, so callers can catch one of them where they must.
struct EFOpenError : Exception {
  explicit EFOpenError(std::string m) : Exception(std::move(m), ExceptionKind::FileOpen) {}
};
struct EFCreateError : Exception {
  explicit EFCreateError(std::string m) : Exception(std::move(m), ExceptionKind::FileCreate) {}
};
struct EReadError : Exception {
  explicit EReadError(std::string m) : Exception(std::move(m), ExceptionKind::Read) {}
};
struct EWriteError : Exception {
  explicit EWriteError(std::string m) : Exception(std::move(m), ExceptionKind::Write) {}
};
struct EInvalidGraphic : Exception {
  explicit EInvalidGraphic(std::string m) : Exception(std::move(m), ExceptionKind::InvalidGraphic) {}
};
struct EFormDescriptionError : Exception {
  explicit EFormDescriptionError(std::string m) : Exception(std::move(m), ExceptionKind::FormDescription) {}
};
