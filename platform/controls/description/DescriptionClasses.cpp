#include "controls/description/DescriptionClasses.h"

#include <array>
#include <type_traits>

#include "controls/Button.h"
#include "controls/Image.h"
#include "controls/description/DescriptionValues.h"

namespace {

template <class T>
struct PropertyEntry {
  std::string_view name;
  void (*set)(T& target, const DescriptionValue& value, const BindContext& context);
};

template <class T, std::size_t N>
bool SetFromTable(const std::array<PropertyEntry<T>, N>& table, T& target, std::string_view name,
                  const DescriptionValue& value, const BindContext& context) {
  for (const PropertyEntry<T>& entry : table) {
    if (SameIdentifier(entry.name, name)) {
      entry.set(target, value, context);
      return true;
    }
  }
  return false;
}

constexpr std::array<std::pair<std::string_view, TFormBorderStyle>, 6> kBorderStyles{{
    {"bsNone", bsNone},
    {"bsSingle", bsSingle},
    {"bsSizeable", bsSizeable},
    {"bsDialog", bsDialog},
    {"bsToolWindow", bsToolWindow},
    {"bsSizeToolWin", bsSizeToolWin},
}};
constexpr std::array<std::pair<std::string_view, TBorderIcon>, 4> kBorderIcons{{
    {"biSystemMenu", biSystemMenu},
    {"biMinimize", biMinimize},
    {"biMaximize", biMaximize},
    {"biHelp", biHelp},
}};
constexpr std::array<std::pair<std::string_view, TFontStyle>, 4> kFontStyles{{
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
}};

using V = const DescriptionValue&;
using C = const BindContext&;

const std::array<PropertyEntry<TForm>, 21> kFormProperties{{
    {"Caption", [](TForm& f, V v, C) { f.Caption = AsString(v); }},
    {"Left", [](TForm& f, V v, C) { f.Left = AsInteger(v); }},
    {"Top", [](TForm& f, V v, C) { f.Top = AsInteger(v); }},
    {"ClientWidth", [](TForm& f, V v, C) { f.ClientWidth = AsInteger(v); }},
    {"ClientHeight", [](TForm& f, V v, C) { f.ClientHeight = AsInteger(v); }},
    {"BorderStyle", [](TForm& f, V v, C) { f.BorderStyle = AsEnum<TFormBorderStyle>(v, kBorderStyles); }},
    {"BorderIcons", [](TForm& f, V v, C) { f.BorderIcons = AsSet<TBorderIcon>(v, kBorderIcons); }},
    {"Color", [](TForm& f, V v, C) { f.Color = AsColor(v); }},
    {"Font.Name", [](TForm& f, V v, C) { f.Font->Name = AsString(v); }},
    {"Font.Height", [](TForm& f, V v, C) { f.Font->Height = AsInteger(v); }},
    {"Font.Charset", [](TForm& f, V v, C) { f.Font->Charset = AsCharset(v); }},
    {"Font.Color", [](TForm& f, V v, C) { f.Font->Color = AsColor(v); }},
    {"Font.Style", [](TForm& f, V v, C) { f.Font->Style = AsSet<TFontStyle>(v, kFontStyles); }},
    {"DoubleBuffered", [](TForm& f, V v, C) { f.DoubleBuffered = AsBoolean(v); }},
    {"OldCreateOrder", [](TForm& f, V v, C) { f.OldCreateOrder = AsBoolean(v); }},
    {"PixelsPerInch", [](TForm& f, V v, C) { f.PixelsPerInch = AsPositiveInteger(v); }},
    {"TextHeight", [](TForm& f, V v, C) { f.TextHeight = AsInteger(v); }},
    {"Visible", [](TForm& f, V v, C) { f.Visible = AsBoolean(v); }},
    {"OnCreate", [](TForm& f, V v, C c) { f.OnCreate = AsHandler<TNotifyEvent>(v, c.form, c.published); }},
    {"OnDestroy", [](TForm& f, V v, C c) { f.OnDestroy = AsHandler<TNotifyEvent>(v, c.form, c.published); }},
    {"OnAfterMonitorDpiChanged",
     [](TForm& f, V v, C c) {
       f.OnAfterMonitorDpiChanged = AsHandler<TMonitorDpiChangedEvent>(v, c.form, c.published);
     }},
}};

// Properties every control has, and those of the controls with a native window.
const std::array<PropertyEntry<TControl>, 9> kControlProperties{{
    {"Left", [](TControl& t, V v, C) { t.Left = AsInteger(v); }},
    {"Top", [](TControl& t, V v, C) { t.Top = AsInteger(v); }},
    {"Width", [](TControl& t, V v, C) { t.Width = AsInteger(v); }},
    {"Height", [](TControl& t, V v, C) { t.Height = AsInteger(v); }},
    {"Visible", [](TControl& t, V v, C) { t.Visible = AsBoolean(v); }},
    {"OnMouseDown", [](TControl& t, V v, C c) { t.OnMouseDown = AsHandler<TMouseEvent>(v, c.form, c.published); }},
    {"OnMouseMove", [](TControl& t, V v, C c) { t.OnMouseMove = AsHandler<TMouseMoveEvent>(v, c.form, c.published); }},
    {"OnMouseUp", [](TControl& t, V v, C c) { t.OnMouseUp = AsHandler<TMouseEvent>(v, c.form, c.published); }},
    {"OnClick", [](TControl& t, V v, C c) { t.OnClick = AsHandler<TNotifyEvent>(v, c.form, c.published); }},
}};
const std::array<PropertyEntry<TWinControl>, 1> kWinControlProperties{{
    {"TabOrder", [](TWinControl& t, V v, C) { t.TabOrder = AsInteger(v); }},
}};

// A class's property table, then those of the classes it derives from.
template <class T, const auto& Table>
bool SetControlProperty(TControl& control, std::string_view name, const DescriptionValue& value,
                        const BindContext& context) {
  if (SetFromTable(Table, static_cast<T&>(control), name, value, context)) return true;
  if constexpr (std::is_base_of_v<TWinControl, T>) {
    if (SetFromTable(kWinControlProperties, static_cast<TWinControl&>(control), name, value, context)) return true;
  }
  return SetFromTable(kControlProperties, control, name, value, context);
}

// One control class the reader can create: its name, and the properties of its own.
template <class T, const auto& Table>
constexpr ControlClass Registered(std::string_view name) {
  return {name, typeid(T), [](TForm& form) -> TControl* { return new T(&form); },  // owned by the form
          &SetControlProperty<T, Table>};
}

const std::array<PropertyEntry<TImage>, 3> kImageProperties{{
    {"Stretch", [](TImage& t, V v, C) { t.Stretch = AsBoolean(v); }},
    {"Transparent", [](TImage& t, V v, C) { t.Transparent = AsBoolean(v); }},
    {"Enabled", [](TImage& t, V v, C) { t.Enabled = AsBoolean(v); }},
}};
const std::array<PropertyEntry<TButton>, 1> kButtonProperties{{
    {"Caption", [](TButton& t, V v, C) { t.Caption = AsString(v); }},
}};

// The control classes a form description may name. A new class is one line here, with the
// table of its own properties above.
const std::array<ControlClass, 2> kControlClasses{{
    Registered<TImage, kImageProperties>("TImage"),
    Registered<TButton, kButtonProperties>("TButton"),
}};

}  // namespace

bool SetFormProperty(TForm& form, std::string_view name, const DescriptionValue& value, const BindContext& context) {
  return SetFromTable(kFormProperties, form, name, value, context);
}

const ControlClass* FindControlClass(std::string_view name) {
  for (const ControlClass& c : kControlClasses)
    if (SameIdentifier(c.name, name)) return &c;
  return nullptr;
}

const ControlClass* FindControlClass(const std::type_info& type) {
  for (const ControlClass& c : kControlClasses)
    if (c.type == type) return &c;
  return nullptr;
}
