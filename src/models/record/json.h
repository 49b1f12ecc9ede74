#pragma once

// nlohmann's JSON with its own checks on in every build. The library checks its preconditions
// (a key read through the const operator[] must be there, an iterator must belong to its value)
// with JSON_ASSERT, which defaults to assert and so vanishes with NDEBUG: a broken precondition
// then reads past an object's end and fails, if at all, far from its cause. Here it prints where
// and what, and aborts; it cannot throw, as the library checks inside noexcept functions.
//
// Every file must see the same definition, so nlohmann is included through this header only:
// the shared precompiled header and json_value.h include it.
//
// Text is parsed in one place only, rec::parseJson (json_value.h), which refuses text nested
// deeper than rec::kJsonDepthLimit; records read text through rec::fromJsonText, which ends
// there. The build's layer check refuses any other parser (Json::parse, accept, sax_parse, the
// binary formats, QJsonDocument, simdjson outside the record reader).

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "nlohmann/json.hpp came before models/record/json.h: include models/record/json.h instead"
#endif

#include <cstdio>
#include <cstdlib>

namespace qzx::rec {

[[noreturn]] inline void jsonCheckFailed(const char* check, const char* file, int line) noexcept {
  std::fprintf(stderr, "%s:%d: JSON_ASSERT failed: %s\n", file, line, check);
  std::fflush(stderr);
  std::abort();
}

}  // namespace qzx::rec

#define JSON_ASSERT(x) ((x) ? static_cast<void>(0) : ::qzx::rec::jsonCheckFailed(#x, __FILE__, __LINE__))

#include <nlohmann/json.hpp>
