#pragma once

// A small test runner for the cross-built Windows tests (GoogleTest has no MinGW build here).
// TEST_CASE registers a case; CHECK_* report a failure and go on, REQUIRE_* end the case. The
// runner prints every failure with its place and values and exits non-zero when any case failed.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace check {

using CaseFunction = void (*)();

struct Registration {
  Registration(const char* group, const char* name, CaseFunction run);
};

// Thrown by REQUIRE_*: ends the running case.
struct CaseAborted {};

// Adds a note to failures reported while it lives ("dpi 144").
class Trace {
 public:
  explicit Trace(std::string note);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
};

void fail(const char* file, int line, const std::string& message);

std::string narrow(std::wstring_view text);

// A window rectangle as origin and size, which is how the tests speak of windows.
struct Box {
  long x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};
Box boxOf(const RECT& rect);
Box windowBox(HWND window);

std::string describeValue(const Box& box);
std::string describeValue(const RECT& rect);

template <typename T>
std::string describe(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return "\"" + std::string(std::string_view(value)) + "\"";
  } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
    return "L\"" + narrow(std::wstring_view(value)) + "\"";
  } else if constexpr (std::is_pointer_v<T>) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", static_cast<const void*>(value));
    return text;
  } else if constexpr (requires { value.has_value(); *value; }) {
    return value.has_value() ? describe(*value) : std::string("none");
  } else if constexpr (requires { value.begin(); value.end(); }) {
    std::string text = "{";
    bool first = true;
    for (const auto& item : value) {
      if (!first) text += ", ";
      first = false;
      text += describe(item);
    }
    return text + "}";
  } else {
    return describeValue(value);
  }
}

template <typename A, typename B>
bool checkEqual(const char* file, int line, const char* actualText, const char* expectedText,
                const A& actual, const B& expected) {
  if (actual == expected) return true;
  fail(file, line,
       std::string(actualText) + " == " + expectedText + "\n      actual:   " + describe(actual) +
           "\n      expected: " + describe(expected));
  return false;
}

}  // namespace check

#define QZX_CHECK_JOIN2(a, b) a##b
#define QZX_CHECK_JOIN(a, b) QZX_CHECK_JOIN2(a, b)

#define TEST_CASE(group, name)                                                        \
  static void group##_##name();                                                       \
  static const ::check::Registration QZX_CHECK_JOIN(registration_, group##_##name)(   \
      #group, #name, group##_##name);                                                 \
  static void group##_##name()

#define CHECK(condition) \
  ((condition) ? void() : ::check::fail(__FILE__, __LINE__, "CHECK(" #condition ")"))
#define CHECK_EQ(actual, expected) \
  ((void)::check::checkEqual(__FILE__, __LINE__, #actual, #expected, (actual), (expected)))
#define REQUIRE(condition)                                                 \
  do {                                                                     \
    if (!(condition)) {                                                    \
      ::check::fail(__FILE__, __LINE__, "REQUIRE(" #condition ")");        \
      throw ::check::CaseAborted{};                                        \
    }                                                                      \
  } while (false)
#define REQUIRE_EQ(actual, expected)                                                       \
  do {                                                                                     \
    if (!::check::checkEqual(__FILE__, __LINE__, #actual, #expected, (actual), (expected))) \
      throw ::check::CaseAborted{};                                                        \
  } while (false)
