#pragma once
// An open file of the operating system's, closed when the object goes.

#include <utility>

#include "base/NativeFile.h"

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(NativeFile file) : file_(file) {}
  FileHandle(FileHandle&& other) noexcept : file_(std::exchange(other.file_, kNoNativeFile)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      file_ = std::exchange(other.file_, kNoNativeFile);
    }
    return *this;
  }
  ~FileHandle() { Close(); }

  NativeFile Get() const { return file_; }
  bool Valid() const { return file_ != kNoNativeFile; }
  // Closes now, reporting whether the close succeeded (it can report a late write error).
  // Closing a handle that holds no file fails.
  bool Close();

 private:
  NativeFile file_ = kNoNativeFile;
};
