// The text reader against the document reader: on the realistic answers, on the mutated answers
// of the reader fuzzing, on the same documents written with members reordered and keys repeated,
// and on the awkward corners of JSON text, both give equal records or the same error.

#include "answer_mutations.h"

#include "cores/network/repositories/repository_support.h"
#include "cores/network/responses/responses.h"
#include "cores/network/rest_client.h"
#include "models/app_settings.h"
#include "support/demo_data.h"
#include "support/order_answer_generator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace qzx;
using namespace qzx::answer_mutations;

namespace {

// What a reader made of a text: the record, or the kind and text of its error.
template <class R>
struct Verdict {
  // The record is set only on success; otherwise error holds the kind of exception and its
  // message.
  std::optional<R> record;
  std::string error;

  // Two verdicts match only with equal records or identical error texts, message included.
  bool operator==(const Verdict& other) const { return record == other.record && error == other.error; }
  std::string shown() const {
    // The record text is cut to 300 characters so a failure message stays short.
    return record ? "record " + record->toString().left(300).toStdString() : "error " + error;
  }
};

// Catch clauses are tried in order, so a rec error is labelled with its own kind, never with
// "other".
std::string errorOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const rec::TypeError& e) {
    return std::string("TypeError: ") + e.what();
  } catch (const rec::FormatError& e) {
    return std::string("FormatError: ") + e.what();
  } catch (const rec::ArgumentError& e) {
    return std::string("ArgumentError: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

template <class R>
Verdict<R> verdictOf(const std::function<R()>& read) {
  try {
    // On success the error text stays empty.
    return {read(), {}};
  } catch (...) {
    return {std::nullopt, errorOf(std::current_exception())};
  }
}

// The readers as the application used them before and uses them now.
template <class R>
Verdict<R> throughDocument(const std::string& text) {
  // The reference path builds the whole Json tree first and then reads the record from it.
  return verdictOf<R>([&] { return R::fromJson(rec::parseJson(text)); });
}
template <class R>
Verdict<R> direct(const std::string& text) {
  // The path under test reads the record straight from the text.
  return verdictOf<R>([&] { return rec::fromJsonText<R>(text); });
}

struct Tally {
  int parsedDirectly = 0;  // the fast parser took the text (else the document reader read it)
  // Counts the document reader's outcomes, which are the expected ones.
  int records = 0;
  int errors = 0;
};

template <class R>
void expectAlike(const std::string& text, Tally& tally) {
  // The document reader's verdict is the reference; the text reader must match it exactly.
  const Verdict<R> expected = throughDocument<R>(text);
  const Verdict<R> got = direct<R>(text);
  EXPECT_TRUE(got == expected) << "text: " << text.substr(0, 400) << "\n document reader: " << expected.shown()
                               << "\n text reader: " << got.shown();
  // Counts texts the fast parser accepts, independently of whether a record was read.
  tally.parsedDirectly += rec::JsonText::parse(text).has_value();
  (expected.record ? tally.records : tally.errors) += 1;
}

std::string orderAnswerText(std::uint32_t seed) {
  // Seeded, so each seed always yields the same answer text.
  return makeOrderAnswer(randomOrderAnswerShape(seed)).toJson().dump();
}

}  // namespace

// A realistic answer must also be taken by the fast parser, not left to the document reader.
template <class R>
void expectReadDirectlyAlike(const std::string& text, Tally& tally) {
  // Agreement alone is not enough here: the fast parser must accept the text and the direct read
  // must give a record.
  EXPECT_TRUE(rec::JsonText::parse(text).has_value()) << "went round the text reader: " << text.substr(0, 200);
  EXPECT_TRUE(direct<R>(text).record.has_value()) << direct<R>(text).shown();
  expectAlike<R>(text, tally);
}

TEST(ReaderDifferential, RealisticAnswersReadAlikeStraightFromTheText) {
  Tally tally;
  const auto now = DateTime::fromUtc(2025, 1, 6, 4, 0);
  expectReadDirectlyAlike<OrderTimeResponse>(DemoData::orderTimeAnswer(now).dump(), tally);
  expectReadDirectlyAlike<LoginResponse>(DemoData::loginAnswer().dump(), tally);
  expectReadDirectlyAlike<PrinterLocationReponse>(DemoData::printerLocationAnswer().dump(), tally);
  expectReadDirectlyAlike<PrinterMainResponse>(DemoData::printerMainAnswer().dump(), tally);
  expectReadDirectlyAlike<CategoryResponse>(DemoData::categoryAnswer().dump(), tally);
  expectReadDirectlyAlike<ProductResponse>(DemoData::productAnswer().dump(), tally);
  // A large generated answer, plus 60 random ones below.
  expectReadDirectlyAlike<OrderTimeResponse>(makeOrderAnswer(benchOrderAnswerShape(2000)).toJson().dump(), tally);
  for (std::uint32_t seed = 1; seed <= 60; ++seed)
    expectReadDirectlyAlike<OrderTimeResponse>(orderAnswerText(seed), tally);
}

TEST(ReaderDifferential, MutatedAnswerTextsReadAlike) {
  Tally tally;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Rng rng(seed);
    expectAlike<OrderTimeResponse>(mutateText(orderAnswerText(seed), rng), tally);
  }
  const std::string login = DemoData::loginAnswer().dump();
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    Rng rng(seed);
    // The same login text is mutated differently for each seed.
    expectAlike<LoginResponse>(mutateText(login, rng), tally);
  }
  // The edits must reach the records, the reader errors and the parser's refusals alike.
  EXPECT_GT(tally.records, 0);
  EXPECT_GT(tally.errors, 0);
  EXPECT_GT(tally.parsedDirectly, 0);
}

TEST(ReaderDifferential, MutatedDocumentsReadAlikeAlsoWithMembersReorderedAndKeysRepeated) {
  Tally tally;
  const Json demo = DemoData::orderTimeAnswer(DateTime::fromUtc(2025, 1, 6, 4, 0));
  const Json login = DemoData::loginAnswer();
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    Rng rng(seed);
    const Json generated = mutateDocument(makeOrderAnswer(randomOrderAnswerShape(seed)).toJson(), rng);
    expectAlike<OrderTimeResponse>(generated.dump(), tally);
    std::string scrambled;
    // Odd seeds scramble the generated document; even seeds scramble a newly mutated demo
    // document.
    writeScrambled(seed % 2 ? generated : mutateDocument(demo, rng), rng, scrambled);
    expectAlike<OrderTimeResponse>(scrambled, tally);
    std::string loginText;
    // Login answers are also written scrambled after mutation.
    writeScrambled(mutateDocument(login, rng), rng, loginText);
    expectAlike<LoginResponse>(loginText, tally);
  }
  EXPECT_GT(tally.records, 0);
  EXPECT_GT(tally.errors, 0);
}

TEST(ReaderDifferential, AwkwardCornersOfTheTextReadAlike) {
  Tally tally;
  // 3000 nested arrays test how both readers handle deep nesting.
  const std::string deep = std::string(3000, '[') + std::string(3000, ']');
  // Small records with integers, texts, an open value, enumerations and dates.
  const std::vector<std::string> printers = {
      R"({"name":"Bếp","ip":"10.0.0.5","port":9100})",
      R"({"port":2.0})",
      R"({"port":"2"})",
      R"({"port":null,"name":null})",
      R"({"port":1E2})",
      R"({"port":-0})",
      R"({"port":9223372036854775807})",
      R"({"port":9223372036854775808})",
      R"({"port":18446744073709551615})",
      R"({"port":18446744073709551616})",
      R"({"port":-9223372036854775808})",
      R"({"port":-9223372036854775809})",
      R"({"port":1e400})",
      R"({"port":1,"port":"x"})",
      R"({"port":"x","port":1})",
      R"({"name":"a","name":null})",
      "\xEF\xBB\xBF{\"port\":1}",
      R"({"name":"\u00e1\ud83d\ude00\n\t\"\\\/\u0000"})",
      R"({"name":"\ud800"})",
      R"({"name":"\udc00x"})",
      "{\"name\":\"\xC3\"}",
      "{\"name\":\"\xC0\xAF\"}",
      "{\"name\":\"\xED\xA0\x80\"}",
      "{\"name\":\"a\x01\"}",
      R"({"ip":true,"port":false})",
      R"({"name":{},"ip":[]})",
      R"({"unknown":[1,{"x":null}],"port":3})",
      R"([])",
      R"(1)",
      R"("text")",
      R"(null)",
      "",
      " \n\t ",
      R"({} x)",
      R"({}{})",
      R"({"port":1,})",
      R"({"port":01})",
      R"({"port":.5})",
      "{\"port\":1}\n",
  };
  // Cover integer bounds around 64 bits, exponents, negative zero, duplicate keys in both orders,
  // a BOM, escapes and surrogates, invalid UTF-8, control characters, wrong kinds, non-object
  // tops, empty text and trailing or malformed syntax.
  for (const auto& text : printers) expectAlike<PrinterModel>(text, tally);

  const std::vector<std::string> common = {
      R"({"data":{"b":1,"a":[2.5,-3,"x",null,true],"b":{"c":-0}}})",
      R"({"data":)" + deep + "}",
      R"({"status":1.5})",
      R"({"message":7})",
  };
  // A duplicate key and deep nesting inside the open data value, a fractional status and a numeric
  // message.
  for (const auto& text : common) expectAlike<CommonResponse>(text, tally);

  // Required fields are named in table order, whatever order the text has.
  const std::vector<std::string> lines = {
      R"({"status":"x","id":null,"item_id":1,"name":"a","quantity":1})",
      R"({"quantity":"1","name":2,"item_id":1,"id":1,"status":1})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"table":{"name":"B1"}})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"combo_items":[{"id":2},1]})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"time":"2024-12-06T08:05:00.123456Z"})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"time":"20241206T0805"})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"time":"2024-12-06 08:05:00+07:00"})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"time":"06/12/2024"})",
      R"({"id":1,"item_id":1,"name":"a","quantity":1,"status":1,"time":5})",
  };
  // The time variants: microseconds with Z, a compact form, a space with an offset, a
  // day/month/year text and a number.
  for (const auto& text : lines) expectAlike<LineItemModel>(text, tally);

  AppSettings settings;
  // The default settings written out form the baseline; the other texts give a known enum name, an
  // unknown name, a number and an object.
  const std::string stored = settings.toJson().dump();
  const std::vector<std::string> settingsTexts = {
      stored,
      R"({"app_printer_type":"withHtml"})",
      R"({"app_printer_type":"nonesuch"})",
      R"({"app_printer_type":3})",
      R"({"app_printer_type":{"a":"\u00e1"}})",
  };
  for (const auto& text : settingsTexts) expectAlike<AppSettings>(text, tally);
  EXPECT_GT(tally.parsedDirectly, 0);
  // Both paths must be used: some texts taken by the fast parser and some left to the document
  // reader.
  EXPECT_LT(tally.parsedDirectly, tally.records + tally.errors) << "no text went to the document reader";
}

TEST(ReaderDifferential, AnswerBodiesReadAsTheirDecodedTextWhateverTheCharset) {
  // The body as sent, the Content-Type it came with: the record read from the bytes must be the
  // one the decoded body gives.
  struct Case {
    const char* contentType;
    QByteArray bytes;
  };
  const QByteArray good = QByteArray::fromStdString(DemoData::printerMainAnswer().dump());
  // A lone 0xE1 byte, which is not valid UTF-8 on its own, is used under several declared
  // charsets.
  const QByteArray badByte = QByteArray(R"({"data":[{"name":"B)") + char(0xE1) + R"(p","ip":"10.0.0.9","port":9100}]})";
  const QByteArray bom = QByteArray("\xEF\xBB\xBF") + good;
  // Covers a quoted charset with a BOM, no charset at all, single-byte charsets, and a non-JSON
  // content type carrying an array.
  const Case cases[] = {
      {"application/json; charset=utf-8", good},         {"application/json; charset=UTF-8", badByte},
      {"application/json; charset=\"utf-8\"", bom},      {"application/json", badByte},
      {"application/json; charset=iso-8859-1", badByte}, {"application/json; charset=us-ascii", badByte},
      {"text/plain; charset=utf-8", QByteArray("[]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contentType);
    HttpResponse response;
    response.statusCode = 200;
    // The header is stored under a lower-case key.
    response.headers.insert(QStringLiteral("content-type"), QString::fromLatin1(c.contentType));
    response.bodyBytes = c.bytes;
    // body is the decoded text, while bodyBytes keeps the raw bytes that readBody works from.
    response.body = RestClient::decodeBody(c.bytes, QString::fromLatin1(c.contentType));
    const auto expected = verdictOf<PrinterMainResponse>(
        [&] { return PrinterMainResponse::fromJson(repository_support::bodyObject(response)); });
    const auto got =
        verdictOf<PrinterMainResponse>([&] { return repository_support::readBody<PrinterMainResponse>(response); });
    EXPECT_TRUE(got == expected) << "document reader: " << expected.shown() << "\n text reader: " << got.shown();
  }
}
