#pragma once

// JSON texts nested as deep as a test needs, for the readers' nesting limit.

#include "models/record/json_value.h"
#include "models/record/json_view.h"

#include <QByteArray>

#include <algorithm>
#include <string>
#include <string_view>

namespace qzx::deep_json {

// `depth` arrays around `inner`: "[[1]]" for 2.
inline std::string arrays(int depth, std::string_view inner = "1") {
  std::string out(static_cast<std::size_t>(depth), '[');
  out += inner;
  out.append(static_cast<std::size_t>(depth), ']');
  return out;
}

// `depth` objects around `inner`: {"a":{"a":1}} for 2.
inline std::string objects(int depth, std::string_view inner = "1") {
  std::string out;
  out.reserve(static_cast<std::size_t>(depth) * 6 + inner.size());
  for (int i = 0; i < depth; ++i) out += "{\"a\":";
  out += inner;
  out.append(static_cast<std::size_t>(depth), '}');
  return out;
}

// The text of `value` with the member at `at` written as `text`, which the library may not hold
// (too deep for it to copy, or no JSON at all).
inline std::string replacing(Json value, const Json::json_pointer& at, std::string_view text) {
  static constexpr std::string_view marker = "\"@@deep@@\"";
  value[at] = "@@deep@@";
  std::string out = value.dump();
  out.replace(out.find(marker), marker.size(), text);
  return out;
}

inline QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// The deepest nesting of arrays and objects in JSON text, counted without a parser.
inline int depthOf(std::string_view text) { return rec::nestingOf(text); }

}  // namespace qzx::deep_json
