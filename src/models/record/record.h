#pragma once

// One mechanism for every record: a record is a plain struct whose members carry their defaults,
// and which declares its field table once with QZX_RECORD. Reader, writer, equality, hash and
// the diagnostic text form are derived from that table.
//
//   struct PrinterModel {
//     QString name;
//     QString ip;
//     qint64 port = -1;
//     QZX_RECORD(PrinterModel,
//                QZX_FIELD("name", name),
//                QZX_FIELD("ip", ip),
//                QZX_FIELD("port", port))
//   };
//
// Reader rules: a missing key and JSON null are alike; a defaulted field keeps its member default,
// an optional field becomes none, a required field fails; a wrong JSON type always fails with a
// text containing "is not a subtype of type"; unknown keys are ignored.
//
// Two readers follow these rules: fromJson reads a parsed document, fromJsonText reads JSON text
// straight into the record (no document in between); the application reads text. toJsonText
// writes the text that toJson().dump() gives, without the document.

#include "models/record/date_time.h"
#include "models/record/json_value.h"
#include "models/record/json_view.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace qzx {

namespace rec {

enum class Rule { Defaulted, Required };
enum class TextMode { Shown, Hidden, Masked };

template <class R, class T>
struct Field {
  const char* key;   // JSON key
  const char* name;  // member name, for the text form
  T R::*member;
  Rule rule = Rule::Defaulted;
  TextMode text = TextMode::Shown;
};

template <class R, class T>
constexpr Field<R, T> field(const char* key, const char* name, T R::*member, Rule rule = Rule::Defaulted,
                            TextMode text = TextMode::Shown) {
  return Field<R, T>{key, name, member, rule, text};
}

template <class T>
concept IsRecord = requires {
  T::fields();
  T::recordName;
};

// Enumerations read and write by value name. Specialise with QZX_ENUM.
template <class E>
struct EnumTraits;

template <class E>
concept IsEnum = std::is_enum_v<E> && requires {
  EnumTraits<E>::names;
  EnumTraits<E>::typeName;
};

template <IsEnum E>
QString enumName(E value) {
  return QString::fromLatin1(EnumTraits<E>::names[static_cast<std::size_t>(value)]);
}
template <IsEnum E>
QString enumText(E value) {  // "BillReturnItemType.normal"
  return QString::fromLatin1(EnumTraits<E>::typeName) + QLatin1Char('.') + enumName(value);
}
template <IsEnum E>
E enumByName(const Json& value) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < EnumTraits<E>::names.size(); ++i)
      if (s == EnumTraits<E>::names[i]) return static_cast<E>(i);
  }
  std::string supported;
  for (std::size_t i = 0; i < EnumTraits<E>::names.size(); ++i) {
    if (i) supported += ", ";
    supported += EnumTraits<E>::names[i];
  }
  throw ArgumentError("Invalid argument(s): " + value.dump() + " is not one of the supported values: " + supported);
}

// ---- Per-type codecs ----------------------------------------------------------------------

template <class T, class = void>
struct Codec;

template <>
struct Codec<qint64> {
  static constexpr const char* expected = "int";
  // An integer beyond the signed 64-bit range is refused as the reals are: the parser reads
  // those from 2^64 on as reals anyway, and the ones below must not wrap round to negatives.
  static qint64 read(const Json& j, const char* key) {
    if (j.is_number_unsigned()) {
      if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        throwTypeErrorNamed("double", expected, key);
      return static_cast<qint64>(j.get<std::uint64_t>());
    }
    if (j.is_number_integer()) return j.get<qint64>();
    throwTypeError(j, expected, key);
  }
  static qint64 readView(const JsonView& v, const char* key) {
    if (v.kind() == JsonView::Kind::Int) return v.intValue();
    if (v.kind() == JsonView::Kind::Unsigned) {
      if (v.unsignedValue() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        throwTypeErrorNamed("double", expected, key);
      return static_cast<qint64>(v.unsignedValue());
    }
    throwTypeError(v, expected, key);
  }
  static Json write(qint64 v) { return Json(v); }
  static void append(std::string& out, qint64 v) { appendJsonNumber(out, v); }
  static bool equal(qint64 a, qint64 b) { return a == b; }
  static std::size_t hash(qint64 v, std::size_t seed) { return hashCombine(seed, std::hash<qint64>{}(v)); }
  static QString text(qint64 v) { return QString::number(v); }
};

template <>
struct Codec<bool> {
  static constexpr const char* expected = "bool";
  static bool read(const Json& j, const char* key) {
    if (!j.is_boolean()) throwTypeError(j, expected, key);
    return j.get<bool>();
  }
  static bool readView(const JsonView& v, const char* key) {
    if (!v.isBool()) throwTypeError(v, expected, key);
    return v.boolValue();
  }
  static Json write(bool v) { return Json(v); }
  static void append(std::string& out, bool v) { out += v ? "true" : "false"; }
  static bool equal(bool a, bool b) { return a == b; }
  static std::size_t hash(bool v, std::size_t seed) { return hashCombine(seed, v ? 0x1231 : 0x4d5); }
  static QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};

template <>
struct Codec<double> {
  static constexpr const char* expected = "num";
  static double read(const Json& j, const char* key) {
    if (!j.is_number()) throwTypeError(j, expected, key);
    return j.get<double>();
  }
  static double readView(const JsonView& v, const char* key) {
    if (!v.isNumber()) throwTypeError(v, expected, key);
    return v.numberValue();
  }
  static Json write(double v) { return Json(v); }
  static void append(std::string& out, double v) { appendJsonNumber(out, v); }
  static bool equal(double a, double b) { return a == b; }
  static std::size_t hash(double v, std::size_t seed) { return hashCombine(seed, std::hash<double>{}(v)); }
  static QString text(double v) {
    QString s = QString::number(v, 'g', 17);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")) &&
        !s.contains(QLatin1String("nan")))
      s += QStringLiteral(".0");
    return s;
  }
};

template <>
struct Codec<QString> {
  static constexpr const char* expected = "String";
  static QString read(const Json& j, const char* key) {
    if (!j.is_string()) throwTypeError(j, expected, key);
    return QString::fromStdString(j.get_ref<const std::string&>());
  }
  static QString readView(const JsonView& v, const char* key) {
    if (!v.isString()) throwTypeError(v, expected, key);
    return JsonText::text(v.string());
  }
  static Json write(const QString& v) { return Json(v.toStdString()); }
  static void append(std::string& out, const QString& v) { appendJsonString(out, v); }
  static bool equal(const QString& a, const QString& b) { return a == b; }
  static std::size_t hash(const QString& v, std::size_t seed) { return hashCombine(seed, ::qHash(v)); }
  static QString text(const QString& v) { return v; }
};

template <>
struct Codec<DateTime> {
  static constexpr const char* expected = "String";
  static DateTime read(const Json& j, const char* key) {
    if (!j.is_string()) throwTypeError(j, expected, key);
    return DateTime::parse(QString::fromStdString(j.get_ref<const std::string&>()));
  }
  static DateTime readView(const JsonView& v, const char* key) {
    if (!v.isString()) throwTypeError(v, expected, key);
    const std::string_view s = v.string();
    return DateTime::parse(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  }
  static Json write(const DateTime& v) { return Json(v.toIso8601().toStdString()); }
  static void append(std::string& out, const DateTime& v) { appendJsonString(out, v.toIso8601()); }
  static bool equal(const DateTime& a, const DateTime& b) { return a == b; }
  static std::size_t hash(const DateTime& v, std::size_t seed) { return ::qHash(v, seed); }
  static QString text(const DateTime& v) { return v.toString(); }
};

// Open JSON values: kept as they stand, compared deeply.
template <>
struct Codec<Json> {
  static constexpr const char* expected = "dynamic";
  static Json read(const Json& j, const char*) { return j; }
  static Json readView(const JsonView& v, const char*) { return toDocument(v); }
  static Json write(const Json& v) { return v; }
  static void append(std::string& out, const Json& v) { appendJson(out, v); }
  static bool equal(const Json& a, const Json& b) { return jsonDeepEqual(a, b); }
  static std::size_t hash(const Json& v, std::size_t seed) { return jsonDeepHash(v, seed); }
  static QString text(const Json& v) {
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : dumpJson(v);
  }
};

template <IsEnum E>
struct Codec<E> {
  static constexpr const char* expected = EnumTraits<E>::typeName;
  static E read(const Json& j, const char*) { return enumByName<E>(j); }
  static E readView(const JsonView& v, const char*) {
    if (v.isString()) {
      const std::string_view s = v.string();
      for (std::size_t i = 0; i < EnumTraits<E>::names.size(); ++i)
        if (s == EnumTraits<E>::names[i]) return static_cast<E>(i);
    }
    return enumByName<E>(toDocument(v));  // the error, naming the value as the document reader does
  }
  static Json write(E v) { return Json(std::string(EnumTraits<E>::names[static_cast<std::size_t>(v)])); }
  static void append(std::string& out, E v) {
    appendJsonString(out, std::string_view(EnumTraits<E>::names[static_cast<std::size_t>(v)]));
  }
  static bool equal(E a, E b) { return a == b; }
  static std::size_t hash(E v, std::size_t seed) { return hashCombine(seed, static_cast<std::size_t>(v) + 0x77); }
  static QString text(E v) { return enumText(v); }
};

template <class T>
struct Codec<std::optional<T>> {
  static constexpr const char* expected = Codec<T>::expected;
  static std::optional<T> read(const Json& j, const char* key) {
    if (j.is_null()) return std::nullopt;
    return Codec<T>::read(j, key);
  }
  static std::optional<T> readView(const JsonView& v, const char* key) {
    if (v.isNull()) return std::nullopt;
    return Codec<T>::readView(v, key);
  }
  static Json write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Json(nullptr); }
  static void append(std::string& out, const std::optional<T>& v) {
    if (v)
      Codec<T>::append(out, *v);
    else
      out += "null";
  }
  static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || Codec<T>::equal(*a, *b);
  }
  static std::size_t hash(const std::optional<T>& v, std::size_t seed) {
    return v ? Codec<T>::hash(*v, hashCombine(seed, 1)) : hashCombine(seed, 0x9d);
  }
  static QString text(const std::optional<T>& v) { return v ? Codec<T>::text(*v) : QStringLiteral("null"); }
};

template <class T>
struct Codec<QList<T>> {
  static constexpr const char* expected = "List<dynamic>";
  static QList<T> read(const Json& j, const char* key) {
    if (!j.is_array()) throwTypeError(j, expected, key);
    QList<T> out;
    out.reserve(static_cast<qsizetype>(j.size()));
    for (const auto& element : j) out.append(Codec<T>::read(element, key));
    return out;
  }
  static QList<T> readView(const JsonView& v, const char* key) {
    if (!v.isArray()) throwTypeError(v, expected, key);
    QList<T> out;
    out.reserve(static_cast<qsizetype>(v.countHint()));
    v.forEachElement([&](const JsonView& element) { out.append(Codec<T>::readView(element, key)); });
    return out;
  }
  static Json write(const QList<T>& v) {
    Json out = Json::array();
    for (const auto& element : v) out.push_back(Codec<T>::write(element));
    return out;
  }
  static void append(std::string& out, const QList<T>& v) {
    out += '[';
    for (qsizetype i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Codec<T>::append(out, v[i]);
    }
    out += ']';
  }
  static bool equal(const QList<T>& a, const QList<T>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
      if (!Codec<T>::equal(a[i], b[i])) return false;
    return true;
  }
  static std::size_t hash(const QList<T>& v, std::size_t seed) {
    std::size_t h = hashCombine(seed, static_cast<std::size_t>(v.size()));
    for (const auto& element : v) h = Codec<T>::hash(element, h);
    return h;
  }
  static QString text(const QList<T>& v) {
    QStringList parts;
    for (const auto& element : v) parts << Codec<T>::text(element);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
};

// ---- Whole records --------------------------------------------------------------------------

template <IsRecord R>
R fromJson(const Json& j);
template <IsRecord R>
Json toJson(const R& r);
template <IsRecord R>
bool equal(const R& a, const R& b);
template <IsRecord R>
std::size_t hash(const R& r, std::size_t seed);
template <IsRecord R>
QString toText(const R& r);

// A nested record goes through its own (out-of-line) members, so its reader, writer and
// comparisons are compiled once, in the record's source file.
template <IsRecord R>
struct Codec<R> {
  static constexpr const char* expected = "Map<String, dynamic>";
  static R read(const Json& j, const char* key) {
    if (!j.is_object()) throwTypeError(j, expected, key);
    return R::fromJson(j);
  }
  static R readView(const JsonView& v, const char* key) {
    if (!v.isObject()) throwTypeError(v, expected, key);
    return R::fromJsonView(v);
  }
  static Json write(const R& v) { return v.toJson(); }
  static void append(std::string& out, const R& v) { v.appendJsonText(out); }
  static bool equal(const R& a, const R& b) { return a == b; }
  static std::size_t hash(const R& v, std::size_t seed) { return qHash(v, seed); }
  static QString text(const R& v) { return v.toString(); }
};

template <class R, class Fn>
void forEachField(Fn&& fn) {
  std::apply([&](const auto&... f) { (fn(f), ...); }, R::fields());
}

template <IsRecord R>
R fromJson(const Json& j) {
  if (!j.is_object()) throwTypeError(j, "Map<String, dynamic>");
  R out{};
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(out.*(f.member))>;
    auto it = j.find(f.key);
    const bool absent = (it == j.end() || it->is_null());
    if (absent) {
      if (f.rule == Rule::Required) throwTypeError(Json(nullptr), Codec<T>::expected, f.key);
      return;  // defaulted: the member default stands (none for optional members)
    }
    out.*(f.member) = Codec<T>::read(*it, f.key);
  });
  return out;
}

namespace detail {

// The position of a key in a record's key list, looked for from the field after the one found
// last (members usually come in table order); n when the record has no such key.
inline std::size_t findKey(const std::string_view* keys, std::size_t n, std::string_view key, std::size_t from) {
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t i = from + k;
    if (i >= n) i -= n;
    if (keys[i] == key) return i;
  }
  return n;
}

template <class R>
constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(R::fields())>>;

template <class R>
auto fieldKeys() {
  std::array<std::string_view, fieldCount<R>> keys{};
  std::size_t i = 0;
  forEachField<R>([&](const auto& f) { keys[i++] = f.key; });
  return keys;
}

}  // namespace detail

// The text reader: members are matched to fields in one pass over the object (a repeated key's
// last value counts, as in the document), then the fields are read in table order, so that the
// first failing field is the one the document reader names.
template <IsRecord R>
R fromView(const JsonView& object) {
  if (!object.isObject()) throwTypeError(object, "Map<String, dynamic>");
  constexpr std::size_t n = detail::fieldCount<R>;
  static const auto keys = detail::fieldKeys<R>();
  std::array<std::uint32_t, n> found{};  // tape positions of the values; 0 (the root word) for none
  std::size_t from = 0;
  object.forEachMember([&](std::string_view key, const JsonView& value) {
    const std::size_t i = detail::findKey(keys.data(), n, key, from);
    if (i == n) return;
    found[i] = value.index();
    from = i + 1;
  });
  R out{};
  std::size_t i = 0;
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(out.*(f.member))>;
    const std::uint32_t at = found[i++];
    if (at == 0 || object.at(at).isNull()) {
      if (f.rule == Rule::Required) throwTypeErrorNamed("Null", Codec<T>::expected, f.key);
      return;
    }
    out.*(f.member) = Codec<T>::readView(object.at(at), f.key);
  });
  return out;
}

namespace detail {

// What precedes each field's value in the text: {"key": for the first, ,"key": for the others.
template <class R>
auto fieldPrefixes() {
  std::array<std::string, fieldCount<R>> prefixes{};
  std::size_t i = 0;
  forEachField<R>([&](const auto& f) {
    std::string& prefix = prefixes[i];
    prefix = i++ ? "," : "{";
    appendJsonString(prefix, std::string_view(f.key));
    prefix += ':';
  });
  return prefixes;
}

}  // namespace detail

template <IsRecord R>
void appendText(std::string& out, const R& r) {
  static const auto prefixes = detail::fieldPrefixes<R>();
  if constexpr (detail::fieldCount<R> == 0) out += '{';
  std::size_t i = 0;
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(r.*(f.member))>;
    out += prefixes[i++];
    Codec<T>::append(out, r.*(f.member));
  });
  out += '}';
}

template <IsRecord R>
Json toJson(const R& r) {
  Json out = Json::object();
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(r.*(f.member))>;
    out[f.key] = Codec<T>::write(r.*(f.member));
  });
  return out;
}

template <IsRecord R>
bool equal(const R& a, const R& b) {
  bool same = true;
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(a.*(f.member))>;
    if (same && !Codec<T>::equal(a.*(f.member), b.*(f.member))) same = false;
  });
  return same;
}

template <IsRecord R>
std::size_t hash(const R& r, std::size_t seed) {
  std::size_t h = hashCombine(seed, std::hash<std::string_view>{}(R::recordName));
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(r.*(f.member))>;
    h = Codec<T>::hash(r.*(f.member), h);
  });
  return h;
}

template <IsRecord R>
QString toText(const R& r) {
  QStringList parts;
  forEachField<R>([&](const auto& f) {
    using T = std::remove_cvref_t<decltype(r.*(f.member))>;
    if (f.text == TextMode::Hidden) return;
    QString value = Codec<T>::text(r.*(f.member));
    if (f.text == TextMode::Masked) value = QStringLiteral("******");
    parts << QString::fromLatin1(f.name) + QStringLiteral(": ") + value;
  });
  return QString::fromLatin1(R::recordName.data(), static_cast<qsizetype>(R::recordName.size())) + QLatin1Char('(') +
         parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The number of data members of an aggregate record, found by initialising it with ever more
// values that convert to anything (optional and JSON members take them through their own
// constructors, so the conversion is not offered to them).
namespace detail {
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

struct AnyMember {
  template <class T>
  requires(!isOptional<T> && !std::is_same_v<T, Json>) operator T() const;
};

template <class R, class... Given>
constexpr std::size_t memberCount() {
  if constexpr (requires { R{Given{}..., AnyMember{}}; })
    return memberCount<R, Given..., AnyMember>();
  else
    return sizeof...(Given);
}
}  // namespace detail

template <IsRecord R>
constexpr bool listsEveryMember() {
  return detail::memberCount<R>() == std::tuple_size_v<std::remove_cvref_t<decltype(R::fields())>>;
}

// Reads JSON text into a record; none when the fast parser refuses the text (see JsonText).
template <IsRecord R>
std::optional<R> fromParsedText(std::string_view utf8) {
  const std::optional<JsonText> text = JsonText::parse(utf8);
  if (!text) return std::nullopt;
  return R::fromJsonView(text->root());
}

// Reads a JSON value that must be an object into a record (the entry for answers and stored
// text). Text the fast parser refuses goes to the document reader, for its error or its reading.
template <IsRecord R>
R fromJsonText(std::string_view utf8) {
  if (std::optional<R> read = fromParsedText<R>(utf8)) return std::move(*read);
  return R::fromJson(parseJson(utf8));
}
template <IsRecord R>
R fromJsonText(const QString& text) {
  return fromJsonText<R>(utf8View(text.toUtf8()));
}

// Reads a JSON array of objects.
template <IsRecord R>
QList<R> listFromJson(const Json& j) {
  return Codec<QList<R>>::read(j, nullptr);
}
template <IsRecord R>
Json listToJson(const QList<R>& v) {
  return Codec<QList<R>>::write(v);
}
template <IsRecord R>
std::string listToJsonText(const QList<R>& v) {
  std::string out;
  Codec<QList<R>>::append(out, v);
  return out;
}

}  // namespace rec

// Declares the field table and the derived equality, hash, reader, writer and text form; a record
// defines them once in its source file with QZX_RECORD_DEFINE.
#define QZX_RECORD(Name, ...)                                                   \
  using Self = Name;                                                            \
  static constexpr std::string_view recordName = #Name;                         \
  static const auto& fields() {                                                 \
    static const auto table = std::make_tuple(__VA_ARGS__);                     \
    return table;                                                               \
  }                                                                             \
  static Name fromJson(const Json& j);                                          \
  static Name fromJsonView(const ::qzx::rec::JsonView& v);                      \
  Json toJson() const;                                                          \
  void appendJsonText(std::string& out) const;                                  \
  std::string toJsonText() const {                                              \
    std::string out;                                                            \
    appendJsonText(out);                                                        \
    return out;                                                                 \
  }                                                                             \
  QString toString() const;                                                     \
  static bool equals(const Name& a, const Name& b);                             \
  static std::size_t hashOf(const Name& r, std::size_t seed);                   \
  friend bool operator==(const Name& a, const Name& b) { return equals(a, b); } \
  friend std::size_t qHash(const Name& r, std::size_t seed = 0) { return hashOf(r, seed); }

// Defines what QZX_RECORD declares, and refuses a field table that leaves a member out (it would
// silently drop out of equality, hash, JSON and text form).
#define QZX_RECORD_DEFINE(Name)                                                                               \
  static_assert(::qzx::rec::listsEveryMember<Name>(), "the field table of " #Name " must list every member"); \
  Name Name::fromJson(const Json& j) { return ::qzx::rec::fromJson<Name>(j); }                                \
  Name Name::fromJsonView(const ::qzx::rec::JsonView& v) { return ::qzx::rec::fromView<Name>(v); }            \
  Json Name::toJson() const { return ::qzx::rec::toJson(*this); }                                             \
  void Name::appendJsonText(std::string& out) const { ::qzx::rec::appendText(out, *this); }                   \
  QString Name::toString() const { return ::qzx::rec::toText(*this); }                                        \
  bool Name::equals(const Name& a, const Name& b) { return ::qzx::rec::equal(a, b); }                         \
  std::size_t Name::hashOf(const Name& r, std::size_t seed) { return ::qzx::rec::hash(r, seed); }

#define QZX_FIELD(key, member) ::qzx::rec::field(key, #member, &Self::member)
#define QZX_REQUIRED(key, member) ::qzx::rec::field(key, #member, &Self::member, ::qzx::rec::Rule::Required)
#define QZX_HIDDEN(key, member) \
  ::qzx::rec::field(key, #member, &Self::member, ::qzx::rec::Rule::Defaulted, ::qzx::rec::TextMode::Hidden)
#define QZX_MASKED(key, member) \
  ::qzx::rec::field(key, #member, &Self::member, ::qzx::rec::Rule::Defaulted, ::qzx::rec::TextMode::Masked)

// Names the values of an enumeration, in declaration order.
#define QZX_ENUM(E, ...)                                                     \
  template <>                                                                \
  struct qzx::rec::EnumTraits<E> {                                           \
    static constexpr const char* typeName = #E;                              \
    static constexpr auto names = std::to_array<const char*>({__VA_ARGS__}); \
  };

}  // namespace qzx
