/*
 * Turns the text of a form description into a tree of DescriptionObject values. The Lexer cuts the
 * text into tokens and counts lines; the Parser pulls one token at a time and builds objects,
 * properties and values by recursive descent. Syntax errors stop the parse at once with an
 * exception that carries the line, but a faulty number travels on as a value of its own kind.
 * Names and identifiers are not checked against any class here; that happens when the values are
 * set.
 */
#include "controls/description/DescriptionParser.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "base/Exception.h"

void ThrowDescriptionError(int line, const std::string& what) {
  throw EFormDescriptionError("Form description, line " + std::to_string(line) + ": " + what);
}

namespace {

// One lexical unit. The default is an End token, which is what the lexer returns once the text is
// used up. The line is the one the token starts on.
struct Token {
  enum class Kind { End, Identifier, Integer, String, Symbol, FaultyNumber };
  Kind kind = Kind::End;
  std::string text;  // identifier, string contents, the symbol, or a faulty number as written
  long long integer = 0;
  std::string fault;  // what is wrong with a faulty number
  int line = 1;
};

// The character functions of the C library are undefined for negative arguments, and char may be
// signed, so bytes of 0x80 and above must pass through unsigned char first.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Appends a character code as UTF-8.
void AppendCodePoint(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes suffice because String refuses codes above 0xFFFF. For example #8364 is 0x20AC
    // and becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Walks the text once, front to back. It holds a view, not a copy, so the text must outlive it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token Next() {
    SkipSpace();
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    if (IsIdentStart(c)) return Identifier(t);
    // A minus sign starts a number only when a digit or $ follows directly; a lone one ends in the
    // unexpected character error below.
    if (IsDigit(c) || c == '$' ||
        (c == '-' && pos_ + 1 < text_.size() && (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '$')))
      return Integer(t);
    if (c == '\'' || c == '#') return String(t);
    if (c == ':' || c == '=' || c == '[' || c == ']' || c == ',' || c == '+') {
      ++pos_;
      t.kind = Token::Kind::Symbol;
      t.text = std::string(1, c);
      return t;
    }
    if (c == '{' || c == '(' || c == '<')
      ThrowDescriptionError(line_, std::string("unsupported value starting with '") + c + "'");
    ThrowDescriptionError(line_, std::string("unexpected character '") + c + "'");
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  // Letters, digits and underscores, with dots between parts (Font.Height).
  Token Identifier(Token t) {
    // A dot is taken only when a letter or underscore follows. In "Font." the token ends after
    // Font, and the dot raises an error on the next call.
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (IsIdentChar(text_[pos_]) ||
                                   (text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1]))))
      ++pos_;
    t.kind = Token::Kind::Identifier;
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
  }

  // A number, or a faulty one: without digits ($), run on into letters or dots (12abc, 1.5)
  // or too large. A faulty number is taken whole, up to the next space or symbol, and handed
  // on as written with what is wrong with it.
  Token Integer(Token t) {
    const std::size_t begin = pos_;
    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    const bool hex = text_[pos_] == '$';
    if (hex) ++pos_;
    const int base = hex ? 16 : 10;
    const std::size_t start = pos_;
    unsigned long long value = 0;
    bool tooLarge = false;
    while (pos_ < text_.size() && (hex ? IsHexDigit(text_[pos_]) : IsDigit(text_[pos_]))) {
      const char d = text_[pos_++];
      // Hexadecimal letters count in either case: F is lowered to f and gives 'f' - 'a' + 10 = 15.
      const unsigned digit =
          IsDigit(d) ? static_cast<unsigned>(d - '0') : static_cast<unsigned>(std::tolower(d) - 'a' + 10);
      // Once past 32 bits the value stops growing, so a very long number cannot wrap round to one
      // that looks valid, while its remaining digits are still consumed. 4294967296 sets the flag
      // at its last digit.
      if (!tooLarge) value = value * static_cast<unsigned>(base) + digit;
      tooLarge = tooLarge || value > 0xFFFFFFFFull;
    }
    const bool digits = pos_ > start;
    // Noted before the loop below eats the rest. If the rest were left in place, the abc of 12abc
    // would come back as the name of the next property.
    const bool runOn = pos_ < text_.size() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.');
    while (pos_ < text_.size() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.')) ++pos_;
    const std::string written(text_.substr(begin, pos_ - begin));
    if (!digits || runOn) return Faulty(t, written, "malformed number " + written + HexHint(written, hex));
    // Hexadecimal numbers are 32-bit patterns ($FF000000 is a negative colour value).
    long long v = hex ? static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)))
                      : static_cast<long long>(value);
    // Negating before the range check lets -2147483648 through while 2147483648 is refused. A
    // hexadecimal pattern is already signed here, so $FFFFFFFF is -1 and -$FFFFFFFF is 1.
    if (negative) v = -v;
    if (tooLarge || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      return Faulty(t, written, "number out of range: " + written);
    t.kind = Token::Kind::Integer;
    t.integer = v;
    return t;
  }

  static Token Faulty(Token t, const std::string& written, std::string fault) {
    t.kind = Token::Kind::FaultyNumber;
    t.text = written;
    t.fault = std::move(fault);
    return t;
  }

  // Decimal digits run on into the letters a to f (12abc, 0FF) read as a hexadecimal number
  // written without its $.
  static std::string HexHint(std::string_view written, bool hex) {
    if (hex) return {};
    if (!written.empty() && written.front() == '-') written.remove_prefix(1);
    bool letter = false;
    for (const char c : written) {
      // One character that is no hexadecimal digit rules the hint out: 12abc gets it, 1.5 and
      // 12xyz do not.
      if (!IsHexDigit(c)) return {};
      letter = letter || !IsDigit(c);
    }
    return letter ? " (a hexadecimal number starts with $)" : "";
  }

  // 'quoted' and #code pieces, directly after one another.
  Token String(Token t) {
    // Adjacent pieces build one string: 'It''s'#33 gives It's! as a single token. Pieces separated
    // by spaces or line ends need a +, which the parser joins.
    t.kind = Token::Kind::String;
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (text_[pos_] == '#') {
        ++pos_;
        const std::size_t start = pos_;
        unsigned long code = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
          code = code * 10 + static_cast<unsigned long>(text_[pos_++] - '0');
          // Checked after each digit, so the code cannot overflow however many digits follow;
          // 65535 is the largest accepted.
          if (code > 0xFFFF) ThrowDescriptionError(line_, "character code out of range");
        }
        // Codes are decimal only: #$41 stops here, since $ is not a digit.
        if (pos_ == start) ThrowDescriptionError(line_, "character code expected after #");
        AppendCodePoint(t.text, code);
        continue;
      }
      ++pos_;
      for (;;) {
        // A quoted piece may not cross a line end, so line_ needs no counting inside it.
        if (pos_ >= text_.size() || text_[pos_] == '\n') ThrowDescriptionError(t.line, "unterminated string");
        const char c = text_[pos_++];
        if (c != '\'') {
          t.text += c;
        } else if (pos_ < text_.size() && text_[pos_] == '\'') {
          // A doubled quote stands for one quote and the piece goes on; a single one closes it. So
          // '''' is a string of one quote.
          t.text += '\'';
          ++pos_;
        } else {
          break;
        }
      }
    }
    return t;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Looks one token ahead. Each parsing method expects current_ on the first token of its construct
// and leaves it on the token after the last, and a new method must keep to this for its callers to
// work.
class Parser {
 public:
  // Reads the first token, so a bad first character already raises here.
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  DescriptionObject Parse() {
    if (!IsWord("object")) Fail("\"object\" expected");
    DescriptionObject root = Object();
    if (current_.kind != Token::Kind::End) Fail("text after the final \"end\"");
    return root;
  }

 private:
  void Advance() { current_ = lexer_.Next(); }
  // The comparison is case-sensitive: END does not close an object but is read as a property name,
  // and then fails for want of an '='.
  bool IsWord(std::string_view word) const { return current_.kind == Token::Kind::Identifier && current_.text == word; }
  bool IsSymbol(char symbol) const {
    return current_.kind == Token::Kind::Symbol && current_.text.size() == 1 && current_.text[0] == symbol;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    ThrowDescriptionError(current_.line, what + ", found " + Describe());
  }
  std::string Describe() const {
    switch (current_.kind) {
      case Token::Kind::End:
        return "the end of the text";
      case Token::Kind::Identifier:
        return Quoted(current_.text);
      case Token::Kind::Integer:
        return std::to_string(current_.integer);
      case Token::Kind::String:
        return "'" + current_.text + "'";
      case Token::Kind::Symbol:
        return "'" + current_.text + "'";
      case Token::Kind::FaultyNumber:
        return current_.text;
    }
    return {};
  }
  // Refuses dotted identifiers, so object names, class names and set elements are single words.
  // Property names do not pass through here and may have dots.
  std::string ExpectIdentifier(const char* what) {
    if (current_.kind != Token::Kind::Identifier || current_.text.find('.') != std::string::npos)
      Fail(std::string(what) + " expected");
    std::string name = current_.text;
    Advance();
    return name;
  }

  // At "object": object [Name:] TClass {property | object} end
  DescriptionObject Object() {
    DescriptionObject object;
    object.line = current_.line;
    Advance();
    object.className = ExpectIdentifier("object name");
    if (IsSymbol(':')) {
      Advance();
      // Whether the first word was a name or a class shows only at the colon. For "object Image1:
      // TImage" the word Image1 moves from className to name; for "object TImage" it stays and
      // name remains empty.
      object.name = object.className;
      object.className = ExpectIdentifier("class name");
    }
    for (;;) {
      if (IsWord("end")) {
        Advance();
        return object;
      }
      if (IsWord("object")) {
        // Nested objects recurse, each call consuming its own "end". Children and properties go to
        // separate lists: each list keeps its order, but how the two were interleaved is lost.
        object.children.push_back(Object());
        continue;
      }
      if (current_.kind != Token::Kind::Identifier) Fail("property name, \"object\" or \"end\" expected");
      object.properties.push_back(Property());
    }
  }

  // Object has already checked that current_ is an identifier. The line kept is that of the name,
  // even when the value starts further down.
  DescriptionProperty Property() {
    DescriptionProperty property;
    property.line = current_.line;
    property.name = current_.text;
    Advance();
    if (!IsSymbol('=')) Fail("'=' expected after " + Quoted(property.name));
    Advance();
    property.value = Value();
    return property;
  }

  DescriptionValue Value() {
    DescriptionValue value;
    switch (current_.kind) {
      case Token::Kind::Integer:
        value.kind = DescriptionValue::Kind::Integer;
        value.integer = current_.integer;
        Advance();
        return value;
      case Token::Kind::FaultyNumber:
        // Reported when it is set, where the property and the object are known.
        value.kind = DescriptionValue::Kind::FaultyNumber;
        value.text = current_.text;
        value.fault = current_.fault;
        Advance();
        return value;
      case Token::Kind::String:
        value.kind = DescriptionValue::Kind::String;
        value.text = current_.text;
        Advance();
        // Joins strings across spaces and lines, so 'ab' + 'cd' gives abcd; anything but a string
        // after the + is an error.
        while (IsSymbol('+')) {
          Advance();
          if (current_.kind != Token::Kind::String) Fail("string expected after '+'");
          value.text += current_.text;
          Advance();
        }
        return value;
      case Token::Kind::Identifier:
        if (current_.text.find('.') != std::string::npos) Fail("value expected");
        value.kind = DescriptionValue::Kind::Identifier;
        value.text = current_.text;
        Advance();
        return value;
      case Token::Kind::Symbol:
        if (IsSymbol('[')) return Set();
        break;
      case Token::Kind::End:
        break;
    }
    Fail("value expected");
  }

  // Starts on the '['. An empty set [] is valid, a trailing comma is not, because an element must
  // follow each comma. Elements are kept as written, duplicates included.
  DescriptionValue Set() {
    DescriptionValue value;
    value.kind = DescriptionValue::Kind::Set;
    Advance();
    if (IsSymbol(']')) {
      Advance();
      return value;
    }
    for (;;) {
      value.items.push_back(ExpectIdentifier("set element"));
      if (IsSymbol(']')) {
        Advance();
        return value;
      }
      if (!IsSymbol(',')) Fail("',' or ']' expected");
      Advance();
    }
  }

  Lexer lexer_;
  Token current_;
};

}  // namespace

// The temporary parser lives until Parse has returned, and the tree owns its strings, so the
// result does not depend on text afterwards.
DescriptionObject ParseFormDescription(std::string_view text) { return Parser(text).Parse(); }
