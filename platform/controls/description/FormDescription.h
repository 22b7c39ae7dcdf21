#pragma once
// Forms built from data. A form class keeps its layout in a form description: text of nested
//
//   object Form1: TForm1
//     Caption = 'Demo'
//     Font.Height = -11
//     OnCreate = FormCreate
//     object Image1: TImage
//       Left = 8
//       OnMouseDown = Image1MouseDown
//     end
//   end
//
// blocks, compiled into the program (embed_text). The reader creates each control by its class
// name, sets properties by name, stores each control in the form member of its name and binds
// events to the handlers of the given names, all through the table the form class publishes:
//
//   static const PublishedTable<TForm1>& Published() {
//     static const PublishedTable<TForm1> table = PublishedTable<TForm1>()
//         .Member("Image1", &TForm1::Image1)
//         .Handler("FormCreate", &TForm1::FormCreate);
//     return table;
//   }
//
// Anything the reader cannot place (an unknown class, property, member or handler name, a
// value or handler of the wrong type, a syntax error) raises EFormDescriptionError naming it
// and its line.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/Exception.h"
#include "controls/Button.h"
#include "controls/Form.h"
#include "controls/Image.h"
#include "controls/Mouse.h"

// The members and handlers of one form class, by name, with their types erased.
class PublishedBindings {
 public:
  struct Member {
    std::string className;                                  // the member's control class
    std::function<bool(TForm& form, TComponent* control)> store;  // false: wrong class
  };
  // Makes the event value that calls the handler on the given form.
  using NotifyHandler = std::function<TNotifyEvent(TForm& form)>;
  using MouseHandler = std::function<TMouseEvent(TForm& form)>;
  using MouseMoveHandler = std::function<TMouseMoveEvent(TForm& form)>;
  using Handler = std::variant<NotifyHandler, MouseHandler, MouseMoveHandler>;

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
  PublishedTable& Member(std::string name, TImage* F::*member) {
    return AddMember<TImage>(std::move(name), "TImage", member);
  }
  PublishedTable& Member(std::string name, TButton* F::*member) {
    return AddMember<TButton>(std::move(name), "TButton", member);
  }

  PublishedTable& Handler(std::string name, void (F::*handler)(TObject*)) {
    bindings_.AddHandler(std::move(name), PublishedBindings::NotifyHandler([handler](TForm& form) {
                           F* self = &static_cast<F&>(form);
                           return TNotifyEvent([self, handler](TObject* sender) { (self->*handler)(sender); });
                         }));
    return *this;
  }
  PublishedTable& Handler(std::string name,
                          void (F::*handler)(TObject*, TMouseButton, TShiftState, int, int)) {
    bindings_.AddHandler(std::move(name), PublishedBindings::MouseHandler([handler](TForm& form) {
                           F* self = &static_cast<F&>(form);
                           return TMouseEvent([self, handler](TObject* sender, TMouseButton button,
                                                              TShiftState shift, int x, int y) {
                             (self->*handler)(sender, button, shift, x, y);
                           });
                         }));
    return *this;
  }
  PublishedTable& Handler(std::string name, void (F::*handler)(TObject*, TShiftState, int, int)) {
    bindings_.AddHandler(std::move(name), PublishedBindings::MouseMoveHandler([handler](TForm& form) {
                           F* self = &static_cast<F&>(form);
                           return TMouseMoveEvent([self, handler](TObject* sender, TShiftState shift,
                                                                  int x, int y) {
                             (self->*handler)(sender, shift, x, y);
                           });
                         }));
    return *this;
  }

  const PublishedBindings& Bindings() const { return bindings_; }

 private:
  template <class C>
  PublishedTable& AddMember(std::string name, std::string className, C* F::*member) {
    bindings_.AddMember(std::move(name),
                        {std::move(className), [member](TForm& form, TComponent* control) {
                           C* typed = dynamic_cast<C*>(control);
                           if (!typed) return false;
                           static_cast<F&>(form).*member = typed;
                           return true;
                         }});
    return *this;
  }

  PublishedBindings bindings_;
};

// Builds form from text: sets the form's properties, creates its controls (owned by the form,
// on the form) and binds members and events through published. Then scales the layout from
// the density it was designed for (PixelsPerInch, 96 when the text does not say) to the
// screen's (TForm::ScaleToScreen), so that OnCreate finds it laid out for the screen.
void ReadFormDescription(TForm& form, std::string_view text, const PublishedBindings& published);

// Builds a form of class F from F::Description() (its form description) through
// F::Published() (its published table).
template <class F>
void InitializeForm(F& form) {
  ReadFormDescription(form, F::Description(), F::Published().Bindings());
}
