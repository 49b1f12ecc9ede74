#pragma once

// JSON as the server and the settings store speak it: key order kept (writers and request
// bodies have a fixed order), 2 told from 2.0, 64-bit integers.

#include "models/record/json.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qzx {

using Json = nlohmann::ordered_json;

namespace rec {

// Type names as they appear in reader errors ("type 'Null' is not a subtype of type 'int'").
QString jsonTypeName(const Json& value);

// Deep equality: objects by keys and values regardless of key order, arrays element by element,
// numbers by value (2 equals 2.0).
bool jsonDeepEqual(const Json& a, const Json& b);
std::size_t jsonDeepHash(const Json& value, std::size_t seed = 0);

// The deepest nesting of arrays and objects that JSON text may have. Far above what the server
// sends (its answers nest about ten levels), and low enough that every recursive walk over what
// is read (copy, dump, comparison, hash, the record readers and writers) stays well inside the
// stack of a Windows main thread. Deeper text is malformed JSON.
inline constexpr int kJsonDepthLimit = 128;

// The one reader of JSON text: server answers, channel messages, the settings file and its
// values, browser messages, request bodies. Throws rec::FormatError on bad text, and on text
// nested deeper than kJsonDepthLimit. (Records read text with fromJsonText, which ends here.)
Json parseJson(std::string_view utf8);
Json parseJson(const QString& text);
QString dumpJson(const Json& value);

// Half an emoji, as a server that cuts a text sends it ("G\ud83c cuốn"), is the escape of a lone
// surrogate: a high one whose next escape is no low one, or a low one after no high one. Both
// readers take it as \ufffd, as a byte that is not UTF-8 reads in a decoded answer, instead of
// refusing the whole text. A pair and every other escape stay as they are; "\\ud83c" (an escaped
// backslash before "ud83c") holds none.
// The position of the first such escape's backslash at or after `from`, npos when there is none.
std::size_t findLoneSurrogate(std::string_view text, std::size_t from = 0);
// Writes every such escape at or after `from` as \ufffd, which is as long, in place.
void replaceLoneSurrogates(char* text, std::size_t size, std::size_t from = 0);

inline std::string toStd(const QString& s) { return s.toStdString(); }
// The bytes as text for the readers, without a copy.
inline std::string_view utf8View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
inline QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// A value of the wrong JSON type, a missing required key, or a nested failure.
struct TypeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Text that is not JSON, or a date-time text that is not ISO-8601.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// An enumeration name that names no value.
struct ArgumentError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

[[noreturn]] void throwTypeError(const Json& found, const char* expected, const char* key = nullptr);
// The same error for a found value known by its type name.
[[noreturn]] void throwTypeErrorNamed(const char* foundType, const char* expected, const char* key = nullptr);

// Pieces of JSON text exactly as the document writer dumps them (compact, non-ASCII kept).
void appendJsonString(std::string& out, std::string_view utf8);
void appendJsonString(std::string& out, const QString& text);
void appendJsonNumber(std::string& out, qint64 value);
void appendJsonNumber(std::string& out, double value);
void appendJson(std::string& out, const Json& value);

inline std::size_t hashCombine(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace rec

}  // namespace qzx
