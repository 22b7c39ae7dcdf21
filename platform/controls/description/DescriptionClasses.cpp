/*
 * Maps the names in a form description to code that sets the matching member. Each table entry
 * pairs a property name with a small function that converts the parsed value and then assigns it,
 * so a value the conversion refuses leaves the member as it was. Forms have one table of their
 * own, while control classes are listed in kControlClasses with the table of what they add to the
 * shared ones. Event entries also use the BindContext, which supplies the form and the published
 * handlers.
 */
#include "controls/description/DescriptionClasses.h"

#include <array>
#include <string_view>
#include <utility>

#include "controls/Button.h"
#include "controls/Image.h"
#include "controls/description/DescriptionValues.h"
#include "controls/description/PropertyTable.h"

namespace {

using V = const DescriptionValue&;
using C = const BindContext&;

// An identifier such as bsDialog arrives from the parser as text, so these tables pair each
// spelling with its enumerator. A new enumerator needs a line here before a description can name
// it.
constexpr auto kBorderStyles = std::to_array<std::pair<std::string_view, TFormBorderStyle>>({
    {"bsNone", bsNone},
    {"bsSingle", bsSingle},
    {"bsSizeable", bsSizeable},
    {"bsDialog", bsDialog},
    {"bsToolWindow", bsToolWindow},
    {"bsSizeToolWin", bsSizeToolWin},
});
constexpr auto kBorderIcons = std::to_array<std::pair<std::string_view, TBorderIcon>>({
    {"biSystemMenu", biSystemMenu},
    {"biMinimize", biMinimize},
    {"biMaximize", biMaximize},
    {"biHelp", biHelp},
});
constexpr auto kFontStyles = std::to_array<std::pair<std::string_view, TFontStyle>>({
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
});

// A dotted name is one whole key: the lexer delivers Font.Height as a single identifier, and the
// entry itself reaches through f.Font. PixelsPerInch takes the stricter conversion, so 0 or a
// negative number raises an error instead of reaching the form.
constexpr auto kFormProperties = std::to_array<PropertyEntry<TForm>>({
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
     [](TForm& f, V v,
        C c) { f.OnAfterMonitorDpiChanged = AsHandler<TMonitorDpiChangedEvent>(v, c.form, c.published); }},
});

// The properties a control class gets from the classes it derives from: those of every
// control, of every painted control and of every control with a native window.
constexpr auto kControlProperties = std::to_array<PropertyEntry<TControl>>({
    {"Left", [](TControl& t, V v, C) { t.Left = AsInteger(v); }},
    {"Top", [](TControl& t, V v, C) { t.Top = AsInteger(v); }},
    {"Width", [](TControl& t, V v, C) { t.Width = AsInteger(v); }},
    {"Height", [](TControl& t, V v, C) { t.Height = AsInteger(v); }},
    {"Visible", [](TControl& t, V v, C) { t.Visible = AsBoolean(v); }},
    {"OnMouseDown", [](TControl& t, V v, C c) { t.OnMouseDown = AsHandler<TMouseEvent>(v, c.form, c.published); }},
    {"OnMouseMove", [](TControl& t, V v, C c) { t.OnMouseMove = AsHandler<TMouseMoveEvent>(v, c.form, c.published); }},
    {"OnMouseUp", [](TControl& t, V v, C c) { t.OnMouseUp = AsHandler<TMouseEvent>(v, c.form, c.published); }},
    {"OnClick", [](TControl& t, V v, C c) { t.OnClick = AsHandler<TNotifyEvent>(v, c.form, c.published); }},
});
// Enabled is listed for painted controls and not in kControlProperties, so the tables that serve a
// TButton have no entry for it.
constexpr auto kGraphicControlProperties = std::to_array<PropertyEntry<TGraphicControl>>({
    {"Enabled", [](TGraphicControl& t, V v, C) { t.Enabled = AsBoolean(v); }},
});
constexpr auto kWinControlProperties = std::to_array<PropertyEntry<TWinControl>>({
    {"TabOrder", [](TWinControl& t, V v, C) { t.TabOrder = AsInteger(v); }},
});

// The properties of each class's own.
constexpr auto kImageProperties = std::to_array<PropertyEntry<TImage>>({
    {"Stretch", [](TImage& t, V v, C) { t.Stretch = AsBoolean(v); }},
    {"Transparent", [](TImage& t, V v, C) { t.Transparent = AsBoolean(v); }},
});
// Caption is entered here and again for forms because the shared control tables lack it; a TImage
// therefore has no Caption to set.
constexpr auto kButtonProperties = std::to_array<PropertyEntry<TButton>>({
    {"Caption", [](TButton& t, V v, C) { t.Caption = AsString(v); }},
});

// The control classes a form description may name. A new class is one line here, with the
// table of its own properties above.
const auto kControlClasses = std::to_array<ControlClass>({
    Registered<TImage, kImageProperties>("TImage"),
    Registered<TButton, kButtonProperties>("TButton"),
});

}  // namespace

// Forms do not fall back on kControlProperties: ClientWidth has an entry for a form, but Width and
// OnClick have none.
bool SetFormProperty(TForm& form, std::string_view name, const DescriptionValue& value, const BindContext& context) {
  return SetFromTable<kFormProperties>(form, name, value, context);
}

// This function and the two after it have external linkage, which lets code in other units reach
// tables that the unnamed namespace hides. Each searches a single table and leaves trying the next
// one to its caller.
bool SetAnyControlProperty(TControl& control, std::string_view name, const DescriptionValue& value,
                           const BindContext& context) {
  return SetFromTable<kControlProperties>(control, name, value, context);
}

bool SetGraphicControlProperty(TGraphicControl& control, std::string_view name, const DescriptionValue& value,
                               const BindContext& context) {
  return SetFromTable<kGraphicControlProperties>(control, name, value, context);
}

bool SetWinControlProperty(TWinControl& control, std::string_view name, const DescriptionValue& value,
                           const BindContext& context) {
  return SetFromTable<kWinControlProperties>(control, name, value, context);
}

// The result points into the static table, so it stays valid while the program runs and the caller
// must not delete it. Names are compared with SameIdentifier, not with ==.
const ControlClass* FindControlClass(std::string_view name) {
  for (const ControlClass& c : kControlClasses)
    if (SameIdentifier(c.name, name)) return &c;
  return nullptr;
}

// type_info equality means exactly the same class: a class derived from TImage does not match the
// TImage entry and gives null until it has a line of its own.
const ControlClass* FindControlClass(const std::type_info& type) {
  for (const ControlClass& c : kControlClasses)
    if (c.type == type) return &c;
  return nullptr;
}
