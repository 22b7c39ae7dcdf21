#pragma once
// What a form class publishes to its form description: its control members and its event
// handlers, by name. C++ has no reflection, so this table is the one place that lists them:
//
//   static const PublishedTable<TForm1>& Published() {
//     static const PublishedTable<TForm1> table = PublishedTable<TForm1>()
//         .Member("Image1", &TForm1::Image1)
//         .Handler("FormCreate", &TForm1::FormCreate);
//     return table;
//   }

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>

#include "controls/Control.h"
#include "controls/Form.h"
#include "controls/Mouse.h"

// The members and handlers of one form class, by name, with their types erased.
class PublishedBindings {
 public:
  struct Member {
    const std::type_info* type;                                 // the member's control class
    std::function<bool(TForm& form, TControl* control)> store;  // false: wrong class
  };
  // Makes the event value that calls the handler on the given form.
  using NotifyHandler = std::function<TNotifyEvent(TForm& form)>;
  using MouseHandler = std::function<TMouseEvent(TForm& form)>;
  using MouseMoveHandler = std::function<TMouseMoveEvent(TForm& form)>;
  using DpiChangedHandler = std::function<TMonitorDpiChangedEvent(TForm& form)>;
  using Handler = std::variant<NotifyHandler, MouseHandler, MouseMoveHandler, DpiChangedHandler>;

  void AddMember(std::string name, Member member) { members_[std::move(name)] = std::move(member); }
  void AddHandler(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }
  const Member* FindMember(std::string_view name) const {
    const auto it = members_.find(name);
    return it == members_.end() ? nullptr : &it->second;
  }
  const Handler* FindHandler(std::string_view name) const {
    const auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Member, std::less<>> members_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

// The typed builder a form class F uses to publish its members and handlers.
template <class F>
class PublishedTable {
 public:
  // A member holding a control of class C (one the description reader can create).
  template <std::derived_from<TControl> C>
  PublishedTable& Member(std::string name, C* F::* member) {
    bindings_.AddMember(std::move(name), {&typeid(C), [member](TForm& form, TControl* control) {
                                            C* typed = dynamic_cast<C*>(control);
                                            if (!typed) return false;
                                            static_cast<F&>(form).*member = typed;
                                            return true;
                                          }});
    return *this;
  }

  PublishedTable& Handler(std::string name, void (F::*handler)(TObject*)) {
    bindings_.AddHandler(std::move(name), PublishedBindings::NotifyHandler([handler](TForm& form) {
                           F* self = &static_cast<F&>(form);
                           return TNotifyEvent([self, handler](TObject* sender) { (self->*handler)(sender); });
                         }));
    return *this;
  }
  PublishedTable& Handler(std::string name, void (F::*handler)(TObject*, TMouseButton, TShiftState, int, int)) {
    bindings_.AddHandler(
        std::move(name), PublishedBindings::MouseHandler([handler](TForm& form) {
          F* self = &static_cast<F&>(form);
          return TMouseEvent([self, handler](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
            (self->*handler)(sender, button, shift, x, y);
          });
        }));
    return *this;
  }
  PublishedTable& Handler(std::string name, void (F::*handler)(TObject*, TShiftState, int, int)) {
    bindings_.AddHandler(std::move(name), PublishedBindings::MouseMoveHandler([handler](TForm& form) {
                           F* self = &static_cast<F&>(form);
                           return TMouseMoveEvent([self, handler](TObject* sender, TShiftState shift, int x, int y) {
                             (self->*handler)(sender, shift, x, y);
                           });
                         }));
    return *this;
  }

  PublishedTable& Handler(std::string name, void (F::*handler)(TObject*, int, int)) {
    bindings_.AddHandler(std::move(name), PublishedBindings::DpiChangedHandler([handler](TForm& form) {
                           F* self = &static_cast<F&>(form);
                           return TMonitorDpiChangedEvent([self, handler](TObject* sender, int oldDpi, int newDpi) {
                             (self->*handler)(sender, oldDpi, newDpi);
                           });
                         }));
    return *this;
  }

  const PublishedBindings& Bindings() const { return bindings_; }

 private:
  PublishedBindings bindings_;
};
