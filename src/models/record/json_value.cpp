#include "models/record/json_value.h"

#include <cmath>
#include <functional>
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
  std::string text = "type '" + jsonTypeName(found).toStdString() + "' is not a subtype of type '" + expected + "'";
  if (key) text += std::string(" in type cast (key \"") + key + "\")";
  throw TypeError(text);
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

Json parseJson(const std::string& utf8) {
  try {
    return Json::parse(utf8);
  } catch (const Json::parse_error& e) {
    throw FormatError(std::string("FormatException: ") + e.what());
  }
}

Json parseJson(const QString& text) { return parseJson(text.toStdString()); }

QString dumpJson(const Json& value) {
  return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace rec

}  // namespace qzx
