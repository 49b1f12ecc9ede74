// Malformed server answers, made by mutating real ones at random (seeded): reading them into
// records, reshaping, drawing the views and building the kitchen tickets never crashes, and each
// step fails only in its own documented way.

#include "answer_mutations.h"

#include "cores/network/app_exception.h"
#include "cores/network/responses/responses.h"
#include "cores/storage/local_storage.h"
#include "support/demo_data.h"
#include "support/order_answer_generator.h"
#include "utils/app_printer/app_printer_utils.h"
#include "utils/app_printer/esc_pos_builder.h"
#include "utils/order_time_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace qzx;
using namespace qzx::answer_mutations;

namespace {

// How far an answer got.
struct Reach {
  // The mutated text did not parse as JSON.
  int unreadableText = 0;
  // OrderTimeResponse::fromJson threw one of the three reader errors.
  int refusedByReader = 0;
  // compressDataAPI threw an AppException.
  int refusedByShaping = 0;
  // Reading, shaping and every view completed.
  int drawn = 0;
  // Counts tickets, one per call with lines, whose bytes were built without an EscPosError.
  int ticketsBuilt = 0;
};

// Reads, reshapes, draws and prints one answer; fails the test on any error that is not the
// step's own.
void followOrderAnswer(const Json& document, Reach& reach) {
  OrderTimeResponse response;
  try {
    // The reader may fail only with TypeError, FormatError or ArgumentError; any other exception
    // escapes and fails the test.
    response = OrderTimeResponse::fromJson(document);
  } catch (const rec::TypeError& e) {
    // A TypeError must also carry the reader's own wording, not just the right type.
    EXPECT_NE(std::string(e.what()).find("is not a subtype of type"), std::string::npos) << e.what();
    ++reach.refusedByReader;
    return;
  } catch (const rec::FormatError&) {
    ++reach.refusedByReader;
    return;
  } catch (const rec::ArgumentError&) {
    ++reach.refusedByReader;
    return;
  }
  OrderTimeResponse shaped;
  try {
    // Shaping may refuse only with an AppException, and only with this exact message.
    shaped = OrderTimeUtil::compressDataAPI(response);
  } catch (const AppException& e) {
    EXPECT_EQ(e.messageError(), QStringLiteral("Lỗi phân tích dữ liệu"));
    ++reach.refusedByShaping;
    return;
  }
  for (const auto key :
       {DataByDishKey::dashboard, DataByDishKey::cookingStart, DataByDishKey::cookingFinish, DataByDishKey::finish}) {
    // The views are computed and discarded; only their completing without an exception is checked.
    const auto view = OrderTimeUtil::getDataViewByDish(key, shaped.orderTimes);
    (void)view;
  }
  (void)OrderTimeUtil::getDataViewByTable(shaped.orderTimes);
  (void)OrderTimeUtil::getRequestCancelByTable(shaped.orderTimes);
  (void)OrderTimeUtil::getPrinterFromItems(shaped.orderTimes.isEmpty() ? QList<LineItemModel>{}
                                                                       : shaped.orderTimes.first().items);
  ++reach.drawn;
  for (const auto& call : shaped.orderTimes) {
    // Calls with no lines get no ticket.
    if (call.items.isEmpty()) continue;
    try {
      // The bytes of a ticket that was built must never be empty; an EscPosError is accepted and
      // not counted.
      const QByteArray bytes = AppPrinterUtils::_generatorBill(call.items, call.notes, call.table.name, std::nullopt);
      EXPECT_FALSE(bytes.isEmpty());
      ++reach.ticketsBuilt;
    } catch (const EscPosError&) {
      // a text the printer cannot carry
    }
  }
}

class MalformedAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Each test gets its own temporary directory, initialized as local storage and holding the
    // demo login.
    LocalStorage::initialize(dir_.path());
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer()));
  }
  QTemporaryDir dir_;
};

TEST_F(MalformedAnswers, MutatedOrderAnswerTextsFailOnlyAsUnreadableOrRefused) {
  Reach reach;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Rng rng(seed);
    // The answer is dumped to text before mutation, so edits can break JSON syntax itself.
    const std::string text = makeOrderAnswer(randomOrderAnswerShape(seed)).toJson().dump();
    const std::string mutated = mutateText(text, rng);
    Json document;
    try {
      // Text that no longer parses is counted and goes no further.
      document = rec::parseJson(mutated);
    } catch (const rec::FormatError&) {
      ++reach.unreadableText;
      continue;
    }
    followOrderAnswer(document, reach);
  }
  // The edits must reach every step, or this proves little.
  EXPECT_GT(reach.unreadableText, 0);
  // Summed, because a given set of edits may mostly end either in the reader or in full drawing.
  EXPECT_GT(reach.refusedByReader + reach.drawn, 0);
}

TEST_F(MalformedAnswers, OrderAnswersWithNodesOfTheWrongKindFailOnlyInTheReader) {
  Reach reach;
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    Rng rng(seed);
    const Json document = makeOrderAnswer(randomOrderAnswerShape(seed)).toJson();
    // mutateDocument edits the JSON tree, so the text always parses and any refusal comes from the
    // reader.
    followOrderAnswer(mutateDocument(document, rng), reach);
  }
  EXPECT_GT(reach.refusedByReader, 0);
  EXPECT_GT(reach.drawn, 0);
  EXPECT_GT(reach.ticketsBuilt, 0);
}

TEST_F(MalformedAnswers, TheDemoAnswerWithDroppedOrStrangeNodesFailsOnlyInTheReader) {
  Reach reach;
  // A fixed time, so every seed mutates the same demo document.
  const Json document = DemoData::orderTimeAnswer(DateTime::fromUtc(2025, 1, 6, 4, 0));
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Rng rng(seed);
    followOrderAnswer(mutateDocument(document, rng), reach);
  }
  EXPECT_GT(reach.refusedByReader, 0);
  EXPECT_GT(reach.ticketsBuilt, 0);
}

TEST_F(MalformedAnswers, MutatedLoginAnswersAreReadOrRefusedWithTheReadersErrors) {
  int read = 0, refused = 0;
  const Json document = DemoData::loginAnswer();
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Rng rng(seed);
    try {
      // Whatever the reader accepts must also survive toString and toJson.
      const LoginResponse login = LoginResponse::fromJson(mutateDocument(document, rng));
      (void)login.toString();
      (void)login.toJson().dump();
      ++read;
    } catch (const rec::TypeError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a subtype of type"), std::string::npos) << e.what();
      ++refused;
    } catch (const rec::FormatError&) {
      ++refused;
    } catch (const rec::ArgumentError&) {
      ++refused;
    }
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
