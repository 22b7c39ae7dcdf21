#pragma once
// Turning description values into property values. A value of the wrong kind raises
// DescriptionValueError with what was expected; the reader adds where it happened.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/Set.h"
#include "controls/Font.h"
#include "controls/description/DescriptionParser.h"
#include "controls/description/PublishedTable.h"
#include "graphics/Types.h"

struct DescriptionValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Identifiers of the description compare without regard to case, as the class library's
// streaming does. They are ASCII letters, digits and underscores, so only A-Z fold. Usable
// at compile time, where the property tables are checked.
constexpr bool SameIdentifier(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
// The value as written, for messages.
std::string DescribeValue(const DescriptionValue& value);

int AsInteger(const DescriptionValue& value);
// A number above zero (a density, a divisor).
int AsPositiveInteger(const DescriptionValue& value);
std::string AsString(const DescriptionValue& value);
bool AsBoolean(const DescriptionValue& value);
TColor AsColor(const DescriptionValue& value);
TFontCharset AsCharset(const DescriptionValue& value);

template <class E>
using EnumNames = std::span<const std::pair<std::string_view, E>>;

template <class E>
E AsEnum(const DescriptionValue& value, EnumNames<E> names) {
  if (value.kind == DescriptionValue::Kind::Identifier) {
    for (const auto& [name, e] : names)
      if (SameIdentifier(name, value.text)) return e;
  }
  std::string expected;
  for (const auto& entry : names) expected += (expected.empty() ? "" : ", ") + std::string(entry.first);
  throw DescriptionValueError("one of " + expected + " expected, not " + DescribeValue(value));
}

template <class E>
TSet<E> AsSet(const DescriptionValue& value, EnumNames<E> names) {
  if (value.kind != DescriptionValue::Kind::Set)
    throw DescriptionValueError("a set in brackets expected, not " + DescribeValue(value));
  TSet<E> set;
  for (const std::string& item : value.items) {
    DescriptionValue element;
    element.kind = DescriptionValue::Kind::Identifier;
    element.text = item;
    set << AsEnum(element, names);
  }
  return set;
}

// The event value that calls the handler named by value, on form; the handler must have the
// event's parameters.
template <class Event>
Event AsHandler(const DescriptionValue& value, TForm& form, const PublishedBindings& published) {
  if (value.kind != DescriptionValue::Kind::Identifier)
    throw DescriptionValueError("a handler name expected, not " + DescribeValue(value));
  const PublishedBindings::Handler* handler = published.FindHandler(value.text);
  if (!handler) throw DescriptionValueError("the form publishes no handler \"" + value.text + "\"");
  const auto* maker = std::get_if<std::function<Event(TForm&)>>(handler);
  if (!maker) throw DescriptionValueError("handler \"" + value.text + "\" has the wrong parameters for this event");
  return (*maker)(form);
}
