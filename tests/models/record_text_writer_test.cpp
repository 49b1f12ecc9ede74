// The direct text writer gives, byte for byte, what the document writer dumps.

#include "cores/network/responses/responses.h"
#include "models/app_settings.h"
#include "models/error_log_model.h"
#include "support/demo_data.h"
#include "support/order_answer_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qzx;

namespace {

std::string throughDocument(const Json& document) {
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Every control character, the characters JSON escapes, DEL, Vietnamese, a character beyond
// the basic plane, and unpaired surrogates on both sides.
QString awkwardText() {
  // Starts with U+0000 to U+001F, every character JSON must escape, NUL included.
  QString text;
  for (char16_t c = 0; c < 0x20; ++c) text += QChar(c);
  text += QStringLiteral("\"\\/\x7f Phở bò tái ") + QString::fromUtf8("\xF0\x9F\x8D\x9C");
  // A high surrogate before a letter, a low one alone, and a high one ending the text: none of
  // them forms a pair.
  text += QChar(0xD800);
  text += QStringLiteral("x");
  text += QChar(0xDC00);
  text += QChar(0xDBFF);
  return text;
}

}  // namespace

TEST(RecordTextWriter, WritesWhatTheDocumentWriterDumps) {
  LineItemModel line;
  line.id = -7;
  // The largest value here and the smallest below check that 64-bit integers are written at full
  // range without rounding.
  line.itemId = std::numeric_limits<qint64>::max();
  line.name = awkwardText();
  line.notes = QStringLiteral("ít cay\r\n");
  line.time = DateTime::fromUtc(2024, 12, 6, 1, 5, 0, 12, 345);
  line.parentId = std::numeric_limits<qint64>::min();
  line.ignore = false;
  TableModel table;
  table.id = 3;
  table.name = QStringLiteral("Bàn \"3\"");
  line.table = table;
  LineItemModel part = line;
  // The part has no table and a local time, so the nested lists write a table-less line and the
  // other time form.
  part.table.reset();
  part.time = DateTime::fromLocal(2024, 12, 6, 8, 5);
  line.comboItems = {part, part};
  line.requestCancel = {part};
  EXPECT_EQ(line.toJsonText(), throughDocument(line.toJson()));
  // A default line must match as well, with every optional and list left empty.
  EXPECT_EQ(LineItemModel{}.toJsonText(), throughDocument(LineItemModel{}.toJson()));

  AppSettings settings;
  EXPECT_EQ(settings.toJsonText(), throughDocument(settings.toJson()));
  // Shortest round-trip forms, a subnormal, negative zero and the non-finite values, which
  // nlohmann writes as null; opacity takes the negation so both signs are tried.
  for (const double v : {0.1, 1e-7, 123456789.0, 1e300, -0.0, 5e-324, 2.0 / 3.0,
                         std::numeric_limits<double>::infinity(), std::nan("")}) {
    settings.boxSizeView = v;
    settings.backgroundColor.opacity = -v;
    EXPECT_EQ(settings.toJsonText(), throughDocument(settings.toJson())) << v;
  }

  // Open values go out as the document writer has them, a byte that is not UTF-8 included.
  CommonResponse common;
  common.status = 0;
  // Holds an unsigned value above the signed 64-bit range, a control character, an empty key and
  // an empty object.
  common.data = Json::parse(R"({"ß":[1.5,-2,18446744073709551615,"\u0001\"",null,{"":{}}],"a":1e-9})");
  (*common.data)["raw"] = std::string("B\xE1p");
  EXPECT_EQ(common.toJsonText(), throughDocument(common.toJson()));

  ErrorLogModel log;
  log.request = Json::array({1, "x"});
  log.createAt = DateTime::fromLocal(2025, 1, 6, 8, 0, 0, 0, 1);
  EXPECT_EQ(log.toJsonText(), throughDocument(log.toJson()));
}

TEST(RecordTextWriter, RealisticAnswersAndListsWriteAlike) {
  // A demo answer built for a fixed time must write alike.
  const auto demo = OrderTimeResponse::fromJson(DemoData::orderTimeAnswer(DateTime::fromUtc(2025, 1, 6, 4, 0)));
  EXPECT_EQ(demo.toJsonText(), throughDocument(demo.toJson()));
  // A generated answer of 3000 lines gives a large, varied text, which must also read back equal.
  const auto generated = makeOrderAnswer(benchOrderAnswerShape(3000));
  const std::string text = generated.toJsonText();
  EXPECT_EQ(text, throughDocument(generated.toJson()));
  EXPECT_EQ(rec::fromJsonText<OrderTimeResponse>(text), generated) << "the writer's text reads back equal";

  const QList<LineItemModel> lines = generated.orderTimes.first().items;
  EXPECT_EQ(rec::listToJsonText(lines), throughDocument(rec::listToJson(lines)));
  // An empty list writes as [] with no whitespace.
  EXPECT_EQ(rec::listToJsonText(QList<LineItemModel>{}), "[]");
}
