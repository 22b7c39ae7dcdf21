#pragma once
// TComponent: a named object that can own other components and destroys them, newest
// first, when it is destroyed.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Object.h"
#include "base/Property.h"

class TComponent : public TObject {
  std::string GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TComponent* GetOwner() const { return owner_; }

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> owned_;  // creation order

 public:
  // Owner (may be null) takes ownership of this component.
  explicit TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
  }
  ~TComponent() override {
    DestroyComponents();
    if (owner_) std::erase(owner_->owned_, this);
  }

  Property<TComponent, std::string, &TComponent::GetName, &TComponent::SetName> Name{this};
  ReadOnlyProperty<TComponent, TComponent*, &TComponent::GetOwner> Owner{this};

  int ComponentCount() const { return static_cast<int>(owned_.size()); }
  TComponent* Components(int index) const { return owned_.at(static_cast<std::size_t>(index)); }
  TComponent* FindComponent(const std::string& name) const {
    const auto it = std::find_if(owned_.begin(), owned_.end(), [&](const TComponent* c) { return c->name_ == name; });
    return it == owned_.end() ? nullptr : *it;
  }

 protected:
  // Destroys the owned components, newest first. Owned components are heap objects whose
  // lifetime the owner rules, as the class library's ownership model has it.
  void DestroyComponents() {
    while (!owned_.empty()) {
      TComponent* last = owned_.back();
      delete last;  // its destructor removes it from owned_
    }
  }
};
