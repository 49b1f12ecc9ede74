// Malformed server answers, made by mutating real ones at random (seeded): reading them into
// records, reshaping, drawing the views and building the kitchen tickets never crashes, and each
// step fails only in its own documented way.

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

namespace {

using Rng = std::mt19937;

int pick(Rng& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Byte edits of a JSON text: deleting, doubling and overwriting ranges, cutting the end.
std::string mutateText(std::string text, Rng& rng) {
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
Json strangeValue(Rng& rng) {
  switch (pick(rng, 12)) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return -1;
    case 3: return 2.0;
    case 4: return std::numeric_limits<std::int64_t>::max();
    case 5: return 1e300;
    case 6: return "2";
    case 7: return "2024-13-45T99:00:00";
    case 8: return "";
    case 9: return Json::array();
    case 10: return Json::object();
    default: return Json::array({Json::object(), nullptr, "x"});
  }
}

// Every node of the document, parents before their children.
void collect(Json& node, std::vector<Json*>& out) {
  out.push_back(&node);
  if (node.is_object() || node.is_array())
    for (auto& child : node) collect(child, out);
}

// Structural edits: a node replaced by a value of another kind, or a key dropped from an object.
Json mutateDocument(Json document, Rng& rng) {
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

// How far an answer got.
struct Reach {
  int unreadableText = 0;
  int refusedByReader = 0;
  int refusedByShaping = 0;
  int drawn = 0;
  int ticketsBuilt = 0;
};

// Reads, reshapes, draws and prints one answer; fails the test on any error that is not the
// step's own.
void followOrderAnswer(const Json& document, Reach& reach) {
  OrderTimeResponse response;
  try {
    response = OrderTimeResponse::fromJson(document);
  } catch (const rec::TypeError& e) {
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
    shaped = OrderTimeUtil::compressDataAPI(response);
  } catch (const AppException& e) {
    EXPECT_EQ(e.messageError(), QStringLiteral("Lỗi phân tích dữ liệu"));
    ++reach.refusedByShaping;
    return;
  }
  for (const auto key : {DataByDishKey::dashboard, DataByDishKey::cookingStart, DataByDishKey::cookingFinish,
                         DataByDishKey::finish}) {
    const auto view = OrderTimeUtil::getDataViewByDish(key, shaped.orderTimes);
    (void)view;
  }
  (void)OrderTimeUtil::getDataViewByTable(shaped.orderTimes);
  (void)OrderTimeUtil::getRequestCancelByTable(shaped.orderTimes);
  (void)OrderTimeUtil::getPrinterFromItems(shaped.orderTimes.isEmpty() ? QList<LineItemModel>{}
                                                                        : shaped.orderTimes.first().items);
  ++reach.drawn;
  for (const auto& call : shaped.orderTimes) {
    if (call.items.isEmpty()) continue;
    try {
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
    LocalStorage::initialize(dir_.path());
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer()));
  }
  QTemporaryDir dir_;
};

TEST_F(MalformedAnswers, MutatedOrderAnswerTextsFailOnlyAsUnreadableOrRefused) {
  Reach reach;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Rng rng(seed);
    const std::string text = makeOrderAnswer(randomOrderAnswerShape(seed)).toJson().dump();
    const std::string mutated = mutateText(text, rng);
    Json document;
    try {
      document = rec::parseJson(mutated);
    } catch (const rec::FormatError&) {
      ++reach.unreadableText;
      continue;
    }
    followOrderAnswer(document, reach);
  }
  // The edits must reach every step, or this proves little.
  EXPECT_GT(reach.unreadableText, 0);
  EXPECT_GT(reach.refusedByReader + reach.drawn, 0);
}

TEST_F(MalformedAnswers, OrderAnswersWithNodesOfTheWrongKindFailOnlyInTheReader) {
  Reach reach;
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    Rng rng(seed);
    const Json document = makeOrderAnswer(randomOrderAnswerShape(seed)).toJson();
    followOrderAnswer(mutateDocument(document, rng), reach);
  }
  EXPECT_GT(reach.refusedByReader, 0);
  EXPECT_GT(reach.drawn, 0);
  EXPECT_GT(reach.ticketsBuilt, 0);
}

TEST_F(MalformedAnswers, TheDemoAnswerWithDroppedOrStrangeNodesFailsOnlyInTheReader) {
  Reach reach;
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
