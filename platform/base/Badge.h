#pragma once
// Badge<T>: a key that only T's own code can make. A public member that takes one is callable
// only from T: the class library's parts use it for what they need of each other and a
// program built on the library must not call.
//
//   void InsertControl(Badge<TControl>, TControl* control);  // only TControl may call it
//   parent_->InsertControl({}, this);                         // inside TControl

template <class T>
class Badge {
  friend T;
  Badge() = default;

 public:
  Badge(const Badge&) = delete;
  Badge& operator=(const Badge&) = delete;
};
