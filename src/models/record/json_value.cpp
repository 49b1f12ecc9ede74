#include "models/record/json_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qzx {

namespace rec {

QString jsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return QStringLiteral("Null");
    case Json::value_t::boolean:
      return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return QStringLiteral("int");
    case Json::value_t::number_float:
      return QStringLiteral("double");
    case Json::value_t::string:
      return QStringLiteral("String");
    case Json::value_t::array:
      return QStringLiteral("List<dynamic>");
    case Json::value_t::object:
      return QStringLiteral("_Map<String, dynamic>");
    case Json::value_t::binary:
      return QStringLiteral("Uint8List");
  }
  return QStringLiteral("Object");
}

void throwTypeError(const Json& found, const char* expected, const char* key) {
  throwTypeErrorNamed(jsonTypeName(found).toLatin1().constData(), expected, key);
}

void throwTypeErrorNamed(const char* foundType, const char* expected, const char* key) {
  std::string text = std::string("type '") + foundType + "' is not a subtype of type '" + expected + "'";
  if (key) text += std::string(" in type cast (key \"") + key + "\")";
  throw TypeError(text);
}

namespace {

// The escapes of the document writer: the two-letter ones, \u00xx for the other control
// characters, everything else as it is. Writes at most six bytes at p; answers the end.
inline char* putEscaped(char* p, unsigned char c) {
  static constexpr char digits[] = "0123456789abcdef";
  const auto two = [&](char letter) {
    p[0] = '\\';
    p[1] = letter;
    return p + 2;
  };
  switch (c) {
    case '"':
      return two('"');
    case '\\':
      return two('\\');
    case '\b':
      return two('b');
    case '\f':
      return two('f');
    case '\n':
      return two('n');
    case '\r':
      return two('r');
    case '\t':
      return two('t');
    default:
      break;
  }
  if (c < 0x20) {
    std::memcpy(p, "\\u00", 4);
    p[4] = digits[c >> 4];
    p[5] = digits[c & 0xF];
    return p + 6;
  }
  *p = static_cast<char>(c);
  return p + 1;
}

inline bool needsEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\'; }

// Room for `most` more bytes at the end of out; the caller trims to what it wrote.
inline char* grow(std::string& out, std::size_t most) {
  const std::size_t at = out.size();
  out.resize(at + most);
  return out.data() + at;
}
inline void trim(std::string& out, const char* end) { out.resize(static_cast<std::size_t>(end - out.data())); }

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
  char* p = grow(out, utf8.size() * 6 + 2);
  *p++ = '"';
  for (const char c : utf8) p = putEscaped(p, static_cast<unsigned char>(c));
  *p++ = '"';
  trim(out, p);
}

void appendJsonString(std::string& out, const QString& text) {
  // UTF-16 to UTF-8 in the same pass; an unpaired surrogate becomes '?', as QString::toUtf8 has it.
  const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype n = text.size();
  char* p = grow(out, static_cast<std::size_t>(n) * 6 + 2);
  *p++ = '"';
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = s[i];
    if (c < 0x80) {
      if (needsEscape(c))
        p = putEscaped(p, static_cast<unsigned char>(c));
      else
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        const char32_t u = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
        *p++ = static_cast<char>(0xF0 | (u >> 18));
        *p++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
      } else {
        *p++ = '?';
      }
    } else {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  *p++ = '"';
  trim(out, p);
}

void appendJsonNumber(std::string& out, qint64 value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void appendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The document writer's own shortest form (2.0 keeps its ".0").
  char buffer[64];
  const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void appendJson(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

bool isNumber(const Json& v) { return v.is_number(); }

bool numbersEqual(const Json& a, const Json& b) {
  if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
  if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
  if (a.is_number_unsigned()) return b.get<std::int64_t>() >= 0 && a.get<std::uint64_t>() == b.get<std::uint64_t>();
  if (b.is_number_unsigned()) return a.get<std::int64_t>() >= 0 && a.get<std::uint64_t>() == b.get<std::uint64_t>();
  return a.get<std::int64_t>() == b.get<std::int64_t>();
}

}  // namespace

bool jsonDeepEqual(const Json& a, const Json& b) {
  if (isNumber(a) && isNumber(b)) return numbersEqual(a, b);
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!jsonDeepEqual(a[i], b[i])) return false;
      return true;
    }
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto it = a.begin(); it != a.end(); ++it) {
        auto other = b.find(it.key());
        if (other == b.end() || !jsonDeepEqual(it.value(), *other)) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

std::size_t jsonDeepHash(const Json& value, std::size_t seed) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return hashCombine(seed, 0x51);
    case Json::value_t::boolean:
      return hashCombine(seed, value.get<bool>() ? 0x71 : 0x70);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      // Integral values hash alike whatever their JSON number kind, as they compare equal.
      double d = value.get<double>();
      if (std::floor(d) == d && std::fabs(d) < 9.2e18) return hashCombine(seed, std::hash<long long>{}(static_cast<long long>(d)));
      return hashCombine(seed, std::hash<double>{}(d));
    }
    case Json::value_t::string:
      return hashCombine(seed, std::hash<std::string>{}(value.get_ref<const std::string&>()));
    case Json::value_t::array: {
      std::size_t h = hashCombine(seed, 0xA7);
      for (const auto& element : value) h = jsonDeepHash(element, h);
      return h;
    }
    case Json::value_t::object: {
      // Order-independent: sum of the entries' hashes.
      std::size_t sum = 0;
      for (auto it = value.begin(); it != value.end(); ++it)
        sum += jsonDeepHash(it.value(), std::hash<std::string>{}(it.key()));
      return hashCombine(hashCombine(seed, 0x0B), sum);
    }
    case Json::value_t::binary:
      return hashCombine(seed, value.get_binary().size());
  }
  return seed;
}

namespace {

// The document parser's own handler, refusing an array or object that opens deeper than the
// limit. The parser itself keeps its nesting on a heap stack, so only what walks the result
// afterwards recursion-deep needs the bound; checking here costs nothing measurable.
class BoundedDocument : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  explicit BoundedDocument(Json& result) : Base(result, true) {}

  bool start_object(std::size_t elements) {
    enter();
    return Base::start_object(elements);
  }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t elements) {
    enter();
    return Base::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }

 private:
  void enter() {
    if (++depth_ > kJsonDepthLimit)
      throw FormatError("FormatException: JSON nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
  }
  int depth_ = 0;
};

Json parseDocument(std::string_view utf8) {
  Json result;
  BoundedDocument handler(result);
  try {
    Json::sax_parse(utf8.data(), utf8.data() + utf8.size(), &handler);
  } catch (const Json::parse_error& e) {
    throw FormatError(std::string("FormatException: ") + e.what());
  }
  return result;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the \u escape at p when it is a surrogate (\ud800 to \udfff), else -1.
int escapedSurrogate(const char* p, const char* end) {
  // Most escapes are of other letters: told by their first digit.
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || (p[2] | 0x20) != 'd') return -1;
  int unit = 0;
  for (int k = 2; k < 6; ++k) {
    const int digit = hexDigit(p[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Outside strings a backslash is an error anyway, and inside one every backslash opens an
// escape of its own, so stepping from backslash to backslash, each escape taken whole, keeps to
// the escapes without following the strings. The common text has few backslashes: memchr skips
// the rest.
std::size_t findLoneSurrogate(std::string_view text, std::size_t from) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin + std::min(from, text.size());
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
    if (!p) break;
    const int unit = escapedSurrogate(p, end);
    if (isHighSurrogate(unit)) {
      if (!isLowSurrogate(escapedSurrogate(p + 6, end))) return static_cast<std::size_t>(p - begin);
      p += 12;
    } else if (isLowSurrogate(unit)) {
      return static_cast<std::size_t>(p - begin);
    } else {
      p += std::min<std::ptrdiff_t>(2, end - p);  // the backslash and the letter it escapes
    }
  }
  return std::string_view::npos;
}

void replaceLoneSurrogates(char* text, std::size_t size, std::size_t from) {
  const std::string_view view(text, size);
  for (std::size_t at = findLoneSurrogate(view, from); at != std::string_view::npos;
       at = findLoneSurrogate(view, at + 6))
    std::memcpy(text + at + 2, "fffd", 4);
}

Json parseJson(std::string_view utf8) {
  const std::size_t lone = findLoneSurrogate(utf8);
  if (lone == std::string_view::npos) return parseDocument(utf8);
  std::string repaired(utf8);
  replaceLoneSurrogates(repaired.data(), repaired.size(), lone);
  return parseDocument(repaired);
}

Json parseJson(const QString& text) {
  return parseJson(utf8View(text.toUtf8()));
}

QString dumpJson(const Json& value) {
  return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace rec

}  // namespace qzx
