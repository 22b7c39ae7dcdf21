#pragma once
// Exceptions raised by the platform. Each carries its kind and its message; nothing below
// the application object catches them.

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  enum class Kind { General, FileOpen, FileCreate, Read, Write, InvalidGraphic, FormDescription };

  explicit Exception(std::string message, Kind kind = Kind::General)
      : message_(std::move(message)), kind_(kind) {}

  const std::string& Message() const noexcept { return message_; }
  Kind kind() const noexcept { return kind_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  Kind kind_;
};

// The named kinds, so callers can catch one of them where they must.
struct EFOpenError : Exception {
  explicit EFOpenError(std::string m) : Exception(std::move(m), Kind::FileOpen) {}
};
struct EFCreateError : Exception {
  explicit EFCreateError(std::string m) : Exception(std::move(m), Kind::FileCreate) {}
};
struct EReadError : Exception {
  explicit EReadError(std::string m) : Exception(std::move(m), Kind::Read) {}
};
struct EWriteError : Exception {
  explicit EWriteError(std::string m) : Exception(std::move(m), Kind::Write) {}
};
struct EInvalidGraphic : Exception {
  explicit EInvalidGraphic(std::string m) : Exception(std::move(m), Kind::InvalidGraphic) {}
};
struct EFormDescriptionError : Exception {
  explicit EFormDescriptionError(std::string m) : Exception(std::move(m), Kind::FormDescription) {}
};
