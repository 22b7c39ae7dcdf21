#pragma once
// The form description's syntax: nested `object Name: TClass` ... `end` blocks holding
// `Name = value` lines. Values are integers (decimal, or hexadecimal after $, maybe negative),
// quoted strings ('' is a quote; #nn pieces and + join parts), identifiers and sets of
// identifiers in brackets. Property names may be dotted (Font.Height). A number that is
// malformed (12abc, 1.5) or out of the 32-bit range is kept as written, with what is wrong
// with it, so that its error can name the property and the object it was given to.

#include <string>
#include <string_view>
#include <vector>

struct DescriptionValue {
  enum class Kind { Integer, String, Identifier, Set, FaultyNumber };
  Kind kind = Kind::Integer;
  long long integer = 0;
  std::string text;                // String and Identifier; FaultyNumber: the number as written
  std::vector<std::string> items;  // Set
  std::string fault;               // FaultyNumber: what is wrong with it, for the error
};

struct DescriptionProperty {
  std::string name;
  DescriptionValue value;
  int line = 0;
};

struct DescriptionObject {
  std::string name;  // empty for an unnamed object
  std::string className;
  int line = 0;
  std::vector<DescriptionProperty> properties;
  std::vector<DescriptionObject> children;
};

// Parses a whole description (one object at the top). Raises EFormDescriptionError naming the
// line on a syntax error.
DescriptionObject ParseFormDescription(std::string_view text);

// How errors in a description read: "Form description, line 7: <what>".
[[noreturn]] void ThrowDescriptionError(int line, const std::string& what);

// A name as error messages quote it: "Image1".
inline std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
