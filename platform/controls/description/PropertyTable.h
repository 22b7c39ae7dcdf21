#pragma once
// How the form-description reader sets a control's properties by name. Each control class has
// a table of the properties of its own, sized by its entries (V and C: the value and the
// context, as DescriptionClasses.cpp names them):
//
//   constexpr auto kImageProperties = std::to_array<PropertyEntry<TImage>>({
//       {"Stretch", [](TImage& t, V v, C) { t.Stretch = AsBoolean(v); }},
//   });
//
// Registered<TImage, kImageProperties>("TImage") makes the reader's entry for the class (its
// line in kControlClasses, DescriptionClasses.cpp). The properties of the classes a control
// derives from come with it: those of every control (bounds, Visible, mouse events), of
// every painted control (Enabled) and of every native-window control (TabOrder).
//
// A table is checked where it is used, when the program is compiled: every entry has a name
// and a setter (an array longer than its entries has empty ones at its end), and no name
// comes twice.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "controls/Control.h"
#include "controls/WinControl.h"
#include "controls/description/DescriptionClasses.h"
#include "controls/description/DescriptionValues.h"

// One property of class T: its name in a description, and what sets it from a value.
template <class T>
struct PropertyEntry {
  using Target = T;
  std::string_view name;
  void (*set)(T& target, const DescriptionValue& value, const BindContext& context);
};

template <class Entry, std::size_t N>
constexpr bool EveryEntryComplete(const std::array<Entry, N>& table) {
  for (const Entry& entry : table)
    if (entry.name.empty() || entry.set == nullptr) return false;
  return true;
}

template <class Entry, std::size_t N>
constexpr bool NoNameTwice(const std::array<Entry, N>& table) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (SameIdentifier(table[i].name, table[j].name)) return false;
  return true;
}

// Sets the property of that name on target from the table; false when the table has none.
template <const auto& Table>
bool SetFromTable(typename std::remove_cvref_t<decltype(Table)>::value_type::Target& target, std::string_view name,
                  const DescriptionValue& value, const BindContext& context) {
  static_assert(EveryEntryComplete(Table),
                "a property table has an entry without a name or a setter: write the table with std::to_array, "
                "which sizes it by its entries");
  static_assert(NoNameTwice(Table), "a property table names a property twice");
  for (const auto& entry : Table) {
    if (SameIdentifier(entry.name, name)) {
      // A number the parser could not read is refused here, for every property alike, as
      // the value errors of the setters are: the reader adds the line, property and object.
      if (value.kind == DescriptionValue::Kind::FaultyNumber) throw DescriptionValueError(value.fault);
      entry.set(target, value, context);
      return true;
    }
  }
  return false;
}

// The properties every control, every painted control and every native-window control has
// (DescriptionClasses.cpp); false when there is no such property.
bool SetAnyControlProperty(TControl& control, std::string_view name, const DescriptionValue& value,
                           const BindContext& context);
bool SetGraphicControlProperty(TGraphicControl& control, std::string_view name, const DescriptionValue& value,
                               const BindContext& context);
bool SetWinControlProperty(TWinControl& control, std::string_view name, const DescriptionValue& value,
                           const BindContext& context);

// Class T's table, then those of the classes it derives from.
template <class T, const auto& Table>
bool SetPropertyOf(TControl& control, std::string_view name, const DescriptionValue& value,
                   const BindContext& context) {
  if (SetFromTable<Table>(static_cast<T&>(control), name, value, context)) return true;
  if constexpr (std::is_base_of_v<TGraphicControl, T>) {
    if (SetGraphicControlProperty(static_cast<TGraphicControl&>(control), name, value, context)) return true;
  }
  if constexpr (std::is_base_of_v<TWinControl, T>) {
    if (SetWinControlProperty(static_cast<TWinControl&>(control), name, value, context)) return true;
  }
  return SetAnyControlProperty(control, name, value, context);
}

// The reader's entry for control class T under name, with Table the properties of its own.
template <class T, const auto& Table>
constexpr ControlClass Registered(std::string_view name) {
  static_assert(std::is_base_of_v<TGraphicControl, T> || std::is_base_of_v<TWinControl, T>,
                "a form shows a control derived from TGraphicControl (painted by the form) or from TWinControl "
                "(a native window)");
  return {name, typeid(T), [](TForm& form) -> TControl* { return new T(&form); },  // owned by the form
          &SetPropertyOf<T, Table>};
}
