#pragma once
// A named pipe for a test, made where each system keeps them (a scratch folder on POSIX
// systems, the pipe namespace on Windows) and gone with the object. A reader opens it by its
// name, as any file; its writer waits for that reader.

#include <memory>
#include <string>

#include "base/FileHandle.h"

class TestNamedPipe {
 public:
  TestNamedPipe();
  ~TestNamedPipe();
  TestNamedPipe(const TestNamedPipe&) = delete;
  TestNamedPipe& operator=(const TestNamedPipe&) = delete;

  // The name (UTF-8) a reader opens the pipe by.
  const std::string& Name() const { return name_; }
  // Opens the pipe's writing end, once: waits until a reader has opened the pipe. A write
  // fails, rather than ending the program, once the reader is gone.
  FileHandle OpenWriter();

 private:
  struct System;
  std::unique_ptr<System> system_;
  std::string name_;
};
