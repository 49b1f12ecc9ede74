// The escape of a lone surrogate (half an emoji, as a server that cuts a text sends it) reads as
// U+FFFD in both readers, in values and keys alike, while every other escape reads as before and
// the readers keep refusing what they refused: other bad escapes, values of the wrong kind, text
// nested too deep.

#include "models/printer_model.h"
#include "support/deep_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

using namespace qzx;
using namespace std::string_literals;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A printer whose name and one key are the escaped text `inside` (what stands between the quotes).
std::string printerNamed(std::string_view inside) {
  return "{\"name\":\"" + std::string(inside) + "\",\"" + std::string(inside) + "\":0,\"port\":9100}";
}

struct Read {
  std::string name, key;
};

Read byDocument(const std::string& text) {
  const Json document = rec::parseJson(text);
  auto member = document.begin();
  const std::string name = member->get<std::string>();
  return {name, (++member).key()};
}

std::optional<Read> byFastParser(const std::string& text) {
  const std::optional<rec::JsonText> parsed = rec::JsonText::parse(text);
  if (!parsed) return std::nullopt;
  Read read;
  int at = 0;
  parsed->root().forEachMember([&](std::string_view key, const rec::JsonView& value) {
    if (at == 0) read.name = std::string(value.string());
    if (at == 1) read.key = std::string(key);
    ++at;
  });
  return read;
}

// How each reader ends on a text it refuses: "FormatException" or "TypeError", "read" otherwise.
std::string verdictOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const rec::FormatError& e) {
    return std::string(e.what()).substr(0, 15);
  } catch (const rec::TypeError&) {
    return "TypeError";
  }
  return "read";
}

TEST(JsonSurrogates, ALoneSurrogateEscapeReadsAsTheReplacementCharacterAndEveryOtherEscapeAsBefore) {
  const std::string R(kReplacement);
  struct Case {
    const char* what;
    std::string_view inside;  // the escaped text between the quotes
    std::string decoded;      // its UTF-8
  };
  const Case cases[] = {
      {"a high surrogate before a letter", R"(G\ud83c cuốn)", "G" + R + " cuốn"},
      {"in capitals", R"(G\uD83C cuốn)", "G" + R + " cuốn"},
      {"a low surrogate alone", R"(\udf5c x)", R + " x"},
      {"a high surrogate at the end of the text", R"(Gỏi\ud83c)", "Gỏi" + R},
      {"a high surrogate before an escaped line break", R"(\ud83c\n)", R + "\n"},
      {"a high surrogate before an escaped quote", R"(\ud83c\")", R + "\""},
      {"a high surrogate before an escaped backslash", R"(\ud83c\\)", R + "\\"},
      {"a high surrogate before an escaped backslash and the digits of a low one", R"(\ud83c\\udc00)", R + R"(\udc00)"},
      {"a high surrogate before another \\u escape", R"(\ud83c\u0041)", R + "A"},
      {"a high surrogate before \\u0000", R"(\ud800\u0000)", R + "\0"s},
      {"a high surrogate before a pair", R"(\ud83c\ud83c\udf5c)", R + "\xF0\x9F\x8D\x9C"},
      {"two high surrogates", R"(\ud800\udbff)", R + R},
      {"two low surrogates", R"(\udc00\udfff)", R + R},
      {"a low surrogate before a high one", R"(\udf5c\ud83c)", R + R},
      {"halves parted by a letter", R"(\ud83cx\udf5c)", R + "x" + R},
      {"a lone one after an escaped backslash", R"(\\\ud83c)", "\\" + R},
      {"between two \\u0000", R"(\u0000\udc00\u0000)", "\0"s + R + "\0"s},
      // Left as they were:
      {"a pair", R"(\ud83c\udf5c)", "\xF0\x9F\x8D\x9C"},
      {"a pair in capitals", R"(\uD83C\uDF5C)", "\xF0\x9F\x8D\x9C"},
      {"an escaped backslash before u and digits", R"(\\ud83c)", R"(\ud83c)"},
      {"two escaped backslashes before u and digits", R"(\\\\ud83c)", R"(\\ud83c)"},
      {"the letters around the surrogates", R"(\ud7ff\ue000)", "\xED\x9F\xBF\xEE\x80\x80"},
      {"the other escapes", R"(\"\\\/\b\f\n\r\t\u0000\u00e1\u1edf)", "\"\\/\b\f\n\r\t\0"s + "áở"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = printerNamed(c.inside);
    const Read document = byDocument(text);
    EXPECT_EQ(document.name, c.decoded);
    EXPECT_EQ(document.key, c.decoded);
    // The fast parser takes the text itself: no detour through the document reader.
    const std::optional<Read> fast = byFastParser(text);
    ASSERT_TRUE(fast) << "the fast parser refused " << text;
    EXPECT_EQ(fast->name, c.decoded);
    EXPECT_EQ(fast->key, c.decoded);
    EXPECT_EQ(rec::fromJsonText<PrinterModel>(text).name,
              QString::fromUtf8(c.decoded.data(), qsizetype(c.decoded.size())));
  }
}

TEST(JsonSurrogates, WhatTheReadersRefusedTheyStillRefuse) {
  struct Case {
    const char* what;
    std::string text;
    bool isJson;          // both parsers take it
    const char* printer;  // what the record reader makes of it, when it is an object
  };
  constexpr int kLimit = rec::kJsonDepthLimit;
  const Case cases[] = {
      {"a bad escape after a lone surrogate", printerNamed(R"(\ud83c\uZZZZ)"), false, "FormatException"},
      {"an unknown escape after a lone surrogate", printerNamed(R"(\ud83c\x)"), false, "FormatException"},
      {"a surrogate escape of three digits", printerNamed(R"(\ud83)"), false, "FormatException"},
      {"a text cut after a lone surrogate", R"({"name":"\ud83c)", false, "FormatException"},
      {"a text cut after a high surrogate and a backslash", R"({"name":"\ud83c\)", false, "FormatException"},
      {"a value of the wrong kind beside a lone surrogate", R"({"name":"\ud83c","port":"9100"})", true, "TypeError"},
      {"a lone surrogate one level past the depth limit",
       R"({"name":"\ud83c","data":)" + deep_json::arrays(kLimit, R"("\udc00")") + "}", false, "FormatException"},
      {"a lone surrogate at the depth limit", deep_json::arrays(kLimit, R"("\ud83c")"), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verdictOf([&] { (void)rec::parseJson(c.text); }), c.isJson ? "read" : "FormatException");
    EXPECT_EQ(rec::JsonText::parse(c.text).has_value(), c.isJson);
    if (c.printer) {
      EXPECT_EQ(verdictOf([&] { (void)rec::fromJsonText<PrinterModel>(c.text); }), c.printer);
    }
  }
  // At the limit, the lone surrogate read as well.
  const Json deepest = rec::parseJson(deep_json::arrays(kLimit, R"("\ud83c")"));
  const Json* inner = &deepest;
  for (int level = 0; level < kLimit; ++level) inner = &(*inner)[0];
  EXPECT_EQ(inner->get<std::string>(), kReplacement);
}

}  // namespace
