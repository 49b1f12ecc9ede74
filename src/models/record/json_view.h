#pragma once

// JSON text read in place: the text is parsed once by a fast validating parser into a flat tape
// of 64-bit words, and records are built straight from that tape without a document of nodes.
// The parser itself stays in json_view.cpp; this header only reads its documented tape layout
// (a word's top byte is its kind, the low 56 bits its payload), which json_view.cpp checks
// against the parser's own definitions at compile time.

#include "models/record/json_value.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace qzx {

namespace rec {

class JsonView {
 public:
  enum class Kind : std::uint8_t {
    Null = 'n',
    True = 't',
    False = 'f',
    Int = 'l',       // fits a signed 64-bit integer
    Unsigned = 'u',  // above the signed range, within the unsigned one
    Double = 'd',
    String = '"',
    Array = '[',
    Object = '{',
  };

  JsonView() = default;
  JsonView(const std::uint64_t* tape, const std::uint8_t* strings, std::uint32_t index)
      : tape_(tape), strings_(strings), index_(index) {}

  Kind kind() const { return static_cast<Kind>(tape_[index_] >> 56); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isObject() const { return kind() == Kind::Object; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isString() const { return kind() == Kind::String; }
  bool isBool() const { return kind() == Kind::True || kind() == Kind::False; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Unsigned || kind() == Kind::Double; }

  bool boolValue() const { return kind() == Kind::True; }
  std::int64_t intValue() const { return nextWord<std::int64_t>(); }
  std::uint64_t unsignedValue() const { return nextWord<std::uint64_t>(); }
  // Any number as a real, as the document reader converts it.
  double numberValue() const {
    switch (kind()) {
      case Kind::Int:
        return static_cast<double>(intValue());
      case Kind::Unsigned:
        return static_cast<double>(unsignedValue());
      default:
        return nextWord<double>();
    }
  }
  std::string_view string() const {
    const std::uint8_t* at = strings_ + payload();
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return {reinterpret_cast<const char*>(at + sizeof length), length};
  }
  // Elements or members, as far as the parser counts them (a hint for reserving).
  std::uint32_t countHint() const { return static_cast<std::uint32_t>((tape_[index_] >> 32) & 0xFFFFFF); }

  // The tape position of the value, and the view of another position on the same tape.
  std::uint32_t index() const { return index_; }
  JsonView at(std::uint32_t index) const { return JsonView(tape_, strings_, index); }

  // The position after this value (and all it contains).
  std::uint32_t end() const {
    switch (kind()) {
      case Kind::Array:
      case Kind::Object:
        return static_cast<std::uint32_t>(tape_[index_]);
      case Kind::Int:
      case Kind::Unsigned:
      case Kind::Double:
        return index_ + 2;
      default:
        return index_ + 1;
    }
  }
  // Inside an array or object: whether the position is its closing word.
  bool closes(std::uint32_t position) const { return position + 1 == end(); }

  // Calls fn(element) for each element of an array.
  template <class Fn>
  void forEachElement(Fn&& fn) const {
    for (std::uint32_t i = index_ + 1; !closes(i);) {
      const JsonView element = at(i);
      fn(element);
      i = element.end();
    }
  }
  // Calls fn(key, value) for each member of an object, in the order of the text.
  template <class Fn>
  void forEachMember(Fn&& fn) const {
    for (std::uint32_t i = index_ + 1; !closes(i);) {
      const JsonView value = at(i + 1);
      fn(at(i).string(), value);
      i = value.end();
    }
  }

 private:
  std::uint64_t payload() const { return tape_[index_] & 0x00FFFFFFFFFFFFFFULL; }
  template <class T>
  T nextWord() const {
    T value;
    std::memcpy(&value, &tape_[index_ + 1], sizeof value);
    return value;
  }

  const std::uint64_t* tape_ = nullptr;
  const std::uint8_t* strings_ = nullptr;
  std::uint32_t index_ = 0;
};

// A parsed text, readable through root() while this lives. The parser is kept between texts
// (per thread), so a text of the same size needs no new memory.
class JsonText {
 public:
  // None when the fast parser refuses the text (text nested deeper than kJsonDepthLimit among
  // it): callers then read it with the document parser, whose verdict (its error text, or its
  // reading of what this parser leaves out, such as integers beyond 64 bits or a byte-order
  // mark) stands.
  static std::optional<JsonText> parse(std::string_view utf8);

  JsonText(JsonText&& other) noexcept;
  JsonText& operator=(JsonText&&) = delete;
  ~JsonText();

  JsonView root() const { return root_; }

  // A text of the parse as a QString. While a parse is alive, equal texts (dish names, units,
  // printers, tables repeat on every line) share one QString instead of being decoded again.
  static QString text(std::string_view utf8);

  struct Parser;

 private:
  explicit JsonText(std::unique_ptr<Parser> parser);
  std::unique_ptr<Parser> parser_;
  JsonView root_;
  Parser* outer_ = nullptr;  // the parse that was current on this thread before this one
};

// The deepest nesting of arrays and objects in JSON text, empty ones counted, found without a
// parser (brackets inside strings do not count; the syntax is not checked).
int nestingOf(std::string_view utf8);

// The JSON type names of the reader's errors, as jsonTypeName gives them for a document value.
const char* typeName(const JsonView& value);
[[noreturn]] void throwTypeError(const JsonView& found, const char* expected, const char* key = nullptr);

// The value as a document value: key order kept, a repeated key keeps its first place and its
// last value, integers of either sign as the document parser types them.
Json toDocument(const JsonView& value);

}  // namespace rec

}  // namespace qzx
