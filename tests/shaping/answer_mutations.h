#pragma once

// Seeded edits of server answers for the reader fuzzing: byte edits of the text, and structural
// edits of the document.

#include "models/record/json_value.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace qzx {

namespace answer_mutations {

using Rng = std::mt19937;

inline int pick(Rng& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Byte edits of a JSON text: deleting, doubling and overwriting ranges, cutting the end.
inline std::string mutateText(std::string text, Rng& rng) {
  static const std::string kBytes = "{}[]\":,0123456789.-eEtrufalsn \\x\xC3\xA1\xFF\x00";
  const int edits = 1 + pick(rng, 4);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const auto at = static_cast<std::size_t>(pick(rng, static_cast<int>(text.size())));
    const auto span = std::min<std::size_t>(1 + pick(rng, 12), text.size() - at);
    switch (pick(rng, 4)) {
      case 0:
        text.erase(at, span);
        break;
      case 1:
        text.insert(at, text.substr(at, span));
        break;
      case 2:
        for (std::size_t k = 0; k < span; ++k) text[at + k] = kBytes[pick(rng, static_cast<int>(kBytes.size()))];
        break;
      default:
        text.resize(at);
        break;
    }
  }
  return text;
}

// A value of some other JSON kind, including the awkward ones: huge and negative integers, reals
// where integers belong, texts that look like dates or numbers.
inline Json strangeValue(Rng& rng) {
  switch (pick(rng, 12)) {
    case 0:
      return nullptr;
    case 1:
      return true;
    case 2:
      return -1;
    case 3:
      return 2.0;
    case 4:
      return std::numeric_limits<std::int64_t>::max();
    case 5:
      return 1e300;
    case 6:
      return "2";
    case 7:
      return "2024-13-45T99:00:00";
    case 8:
      return "";
    case 9:
      return Json::array();
    case 10:
      return Json::object();
    default:
      return Json::array({Json::object(), nullptr, "x"});
  }
}

// Every node of the document, parents before their children.
inline void collect(Json& node, std::vector<Json*>& out) {
  out.push_back(&node);
  if (node.is_object() || node.is_array())
    for (auto& child : node) collect(child, out);
}

// Structural edits: a node replaced by a value of another kind, or a key dropped from an object.
inline Json mutateDocument(Json document, Rng& rng) {
  const int edits = 1 + pick(rng, 3);
  for (int i = 0; i < edits; ++i) {
    std::vector<Json*> nodes;
    collect(document, nodes);
    Json& node = *nodes[static_cast<std::size_t>(pick(rng, static_cast<int>(nodes.size())))];
    if (node.is_object() && !node.empty() && pick(rng, 2) == 0) {
      auto key = node.begin();
      std::advance(key, pick(rng, static_cast<int>(node.size())));
      node.erase(key.key());
    } else {
      node = strangeValue(rng);
    }
  }
  return document;
}

// Writes a document as JSON text with the members of some objects in another order and some keys
// given twice, a strange value before or after the real one. A document keeps the last value of
// a repeated key (at the place of the first).
inline void writeScrambled(const Json& node, Rng& rng, std::string& out) {
  if (node.is_object()) {
    std::vector<std::pair<std::string, const Json*>> members;
    for (auto it = node.begin(); it != node.end(); ++it) members.emplace_back(it.key(), &it.value());
    if (pick(rng, 4) == 0) std::shuffle(members.begin(), members.end(), rng);
    out += '{';
    bool first = true;
    const auto member = [&](const std::string& key, const Json& value, bool scramble) {
      if (!first) out += ',';
      first = false;
      out += Json(key).dump() + ':';
      if (scramble)
        writeScrambled(value, rng, out);
      else
        out += value.dump();
    };
    for (const auto& [key, value] : members) {
      const int twice = pick(rng, 16);
      if (twice == 0) member(key, strangeValue(rng), false);
      member(key, *value, true);
      if (twice == 1) member(key, strangeValue(rng), false);
    }
    out += '}';
  } else if (node.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < node.size(); ++i) {
      if (i) out += ',';
      writeScrambled(node[i], rng, out);
    }
    out += ']';
  } else {
    out += node.dump();
  }
}

}  // namespace answer_mutations

}  // namespace qzx
