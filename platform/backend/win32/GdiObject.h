#pragma once
// A GDI object (a brush, a bitmap, ...) owned for the length of a scope: deleted with
// DeleteObject when it goes. A null handle, as a failed Create... call gives, is held as null.

#include <windows.h>

namespace backend::win32 {

template <class Handle>
class GdiObject {
 public:
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() {
    if (handle_) DeleteObject(handle_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  Handle Get() const { return handle_; }

 private:
  const Handle handle_;
};

}  // namespace backend::win32
