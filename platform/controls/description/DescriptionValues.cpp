/*
 * Converts parsed values to the types that properties take. Each function accepts the kinds of
 * value that suit its type and otherwise raises DescriptionValueError, quoting the offending value
 * through DescribeValue. Names are looked up in constant tables, either here or through AsEnum.
 */
#include "controls/description/DescriptionValues.h"

#include <array>

// Renders a value much as a description writes it, for error messages. A faulty number appears as
// it was typed.
std::string DescribeValue(const DescriptionValue& value) {
  switch (value.kind) {
    case DescriptionValue::Kind::Integer:
      return std::to_string(value.integer);
    case DescriptionValue::Kind::String:
      return "'" + value.text + "'";
    case DescriptionValue::Kind::Identifier:
    case DescriptionValue::Kind::FaultyNumber:
      return value.text;
    case DescriptionValue::Kind::Set: {
      std::string s = "[";
      // The separator precedes every element but the first, giving [fsBold, fsItalic], or [] for
      // an empty set.
      for (std::size_t i = 0; i < value.items.size(); ++i) s += (i ? ", " : "") + value.items[i];
      return s + "]";
    }
  }
  return {};
}

int AsInteger(const DescriptionValue& value) {
  if (value.kind != DescriptionValue::Kind::Integer)
    throw DescriptionValueError("a number expected, not " + DescribeValue(value));
  // The cast loses nothing for parsed values, because the lexer lets no integer outside 32 bits
  // through.
  return static_cast<int>(value.integer);
}

int AsPositiveInteger(const DescriptionValue& value) {
  const int number = AsInteger(value);
  if (number <= 0) throw DescriptionValueError("a number above 0 expected, not " + DescribeValue(value));
  return number;
}

// Numbers and identifiers are not turned into text: Caption = 5 is an error, Caption = '5' is not.
std::string AsString(const DescriptionValue& value) {
  if (value.kind != DescriptionValue::Kind::String)
    throw DescriptionValueError("a quoted string expected, not " + DescribeValue(value));
  return value.text;
}

bool AsBoolean(const DescriptionValue& value) {
  // The parser has no kind for booleans; True and False reach this point as plain identifiers.
  static constexpr auto kNames = std::to_array<std::pair<std::string_view, bool>>({{"False", false}, {"True", true}});
  return AsEnum<bool>(value, kNames);
}

TColor AsColor(const DescriptionValue& value) {
  // A number is taken as the colour itself, without a look at the names: $0000FF gives the same
  // value as clRed.
  if (value.kind == DescriptionValue::Kind::Integer) return static_cast<TColor>(value.integer);
  static constexpr auto kNames = std::to_array<std::pair<std::string_view, TColor>>({
      {"clBlack", 0x000000},
      {"clMaroon", 0x000080},
      {"clGreen", 0x008000},
      {"clOlive", 0x008080},
      {"clNavy", 0x800000},
      {"clPurple", 0x800080},
      {"clTeal", 0x808000},
      {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},
      {"clLime", 0x00FF00},
      {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},
      {"clFuchsia", 0xFF00FF},
      {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},
      {"clNone", clNone},
      {"clDefault", clDefault},
      {"clScrollBar", static_cast<TColor>(0xFF000000)},
      {"clBackground", static_cast<TColor>(0xFF000001)},
      {"clWindow", static_cast<TColor>(0xFF000005)},
      {"clWindowText", clWindowText},
      {"clBtnFace", clBtnFace},
      {"clBtnShadow", static_cast<TColor>(0xFF000010)},
      {"clGrayText", static_cast<TColor>(0xFF000011)},
      {"clBtnText", static_cast<TColor>(0xFF000012)},
      {"clBtnHighlight", static_cast<TColor>(0xFF000014)},
  });
  // The kind is tested together with the name, so a quoted 'clRed' matches no entry and ends in
  // the error below.
  for (const auto& [name, color] : kNames)
    if (value.kind == DescriptionValue::Kind::Identifier && SameIdentifier(name, value.text)) return color;
  throw DescriptionValueError("a colour expected, not " + DescribeValue(value));
}

TFontCharset AsCharset(const DescriptionValue& value) {
  // Numbers from 0 to 255 are taken directly, whether or not the table names them. Other numbers
  // are not cast but go on to the lookup by name.
  if (value.kind == DescriptionValue::Kind::Integer && value.integer >= 0 && value.integer <= 255)
    return static_cast<TFontCharset>(value.integer);
  static constexpr auto kNames = std::to_array<std::pair<std::string_view, TFontCharset>>({
      {"ANSI_CHARSET", ANSI_CHARSET},
      {"DEFAULT_CHARSET", DEFAULT_CHARSET},
      {"SYMBOL_CHARSET", SYMBOL_CHARSET},
      {"OEM_CHARSET", OEM_CHARSET},
  });
  return AsEnum<TFontCharset>(value, kNames);
}
