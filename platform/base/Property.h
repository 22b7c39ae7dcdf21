#pragma once
// Property<Owner, T, Get, Set>: a data member that reads and writes through the owner's
// accessor functions, so code can say `Image2->Left = 10;` or `int w = Bitmap->Width;`
// and the owner still reacts to every assignment (repaint, resize, ...).
//
// A property keeps a pointer to its owner, so an owner with properties must never be
// copied or moved; every owner class here deletes its copy operations.

#include <type_traits>

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class Property {
 public:
  explicit Property(Owner* owner) : owner_(owner) {}
  Property(const Property&) = delete;
  Property& operator=(const Property& other) { return *this = static_cast<T>(other); }

  operator T() const { return (owner_->*Get)(); }
  T operator()() const { return (owner_->*Get)(); }
  Property& operator=(T value) {
    (owner_->*Set)(value);
    return *this;
  }
  // Member access for properties that hold pointers: `Image1->Canvas->FillRect(...)`.
  T operator->() const
    requires std::is_pointer_v<T>
  {
    return (owner_->*Get)();
  }

 private:
  Owner* owner_;
};

// ReadOnlyProperty<Owner, T, Get>: as above, without assignment.
template <class Owner, class T, T (Owner::*Get)() const>
class ReadOnlyProperty {
 public:
  explicit ReadOnlyProperty(Owner* owner) : owner_(owner) {}
  ReadOnlyProperty(const ReadOnlyProperty&) = delete;
  ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

  operator T() const { return (owner_->*Get)(); }
  T operator()() const { return (owner_->*Get)(); }
  T operator->() const
    requires std::is_pointer_v<T>
  {
    return (owner_->*Get)();
  }

 private:
  Owner* owner_;
};
