// The indexed reshaping and the hashed views give exactly what the literal scan gives.

#include "support/order_answer_generator.h"
#include "support/reference_order_time_util.h"
#include "utils/order_time_util.h"

#include <gtest/gtest.h>

using namespace qzx;

namespace {

// The four dish-view roles that both implementations are compared on.
constexpr DataByDishKey kRoles[] = {DataByDishKey::dashboard, DataByDishKey::cookingStart,
                                    DataByDishKey::cookingFinish, DataByDishKey::finish};

// Empty when both agree, else what differed first.
std::string compareViews(const QList<OrderTimeModel>& calls) {
  // Returns at the first difference, so once one view differs, the later views are not compared
  // for that input.
  for (const auto role : kRoles) {
    if (OrderTimeUtil::getDataViewByDish(role, calls) != ReferenceOrderTimeUtil::getDataViewByDish(role, calls))
      return "by dish, role " + rec::enumName(role).toStdString();
  }
  if (OrderTimeUtil::getDataViewByTable(calls) != ReferenceOrderTimeUtil::getDataViewByTable(calls)) return "by table";
  if (OrderTimeUtil::getRequestCancelByTable(calls) != ReferenceOrderTimeUtil::getRequestCancelByTable(calls))
    return "cancel by table";
  return {};
}

}  // namespace

TEST(ShapingEquivalence, RandomAnswersReshapeAndViewAsTheFullScanDoes) {
  ReferenceOrderTimeUtil::ScanStats stats;
  int equalTimes = 0;
  int failures = 0;
  // Stops after five failures to keep the output readable; each seed gives a reproducible shape.
  for (std::uint32_t seed = 1; seed <= 4000 && failures < 5; ++seed) {
    const OrderAnswerShape shape = randomOrderAnswerShape(seed);
    const OrderTimeResponse answer = makeOrderAnswer(shape);
    // The reference is given the stats so it counts the rare branches it takes across all seeds.
    const OrderTimeResponse expected = ReferenceOrderTimeUtil::compressDataAPI(answer, &stats);
    const OrderTimeResponse got = OrderTimeUtil::compressDataAPI(answer);
    if (got != expected) {
      ++failures;
      ADD_FAILURE() << "reshaping differs for seed " << seed << " (" << shape.lines << " lines)\nexpected "
                    << expected.toString().toStdString() << "\ngot " << got.toString().toStdString();
      // The views are not compared when the reshaping itself already differs.
      continue;
    }
    // Views are compared on the reshaped calls and also on the raw, unreshaped calls.
    for (const auto* calls : {&got.orderTimes, &answer.orderTimes}) {
      const std::string differs = compareViews(*calls);
      if (!differs.empty()) {
        ++failures;
        ADD_FAILURE() << "view " << differs << " differs for seed " << seed;
      }
    }
    for (qsizetype i = 1; i < got.orderTimes.size(); ++i)
      if (got.orderTimes[i].time.compareTo(got.orderTimes[i - 1].time) == 0) ++equalTimes;
  }
  // The random answers must reach the rare paths, or the comparison above proves little.
  EXPECT_GT(stats.attachments, 0);
  EXPECT_GT(stats.reattachments, 0);
  EXPECT_GT(stats.selfAttachments, 0);
  EXPECT_GT(stats.duplicatesSkipped, 0);
  EXPECT_GT(equalTimes, 0);
}

TEST(ShapingEquivalence, RestaurantSizedAnswersAgreeToo) {
  // SCOPED_TRACE labels any failure with the line count of the answer that caused it.
  for (const int lines : {500, 3000}) {
    SCOPED_TRACE(lines);
    const OrderTimeResponse answer = makeOrderAnswer(benchOrderAnswerShape(lines));
    const OrderTimeResponse got = OrderTimeUtil::compressDataAPI(answer);
    EXPECT_TRUE(got == ReferenceOrderTimeUtil::compressDataAPI(answer));
    EXPECT_EQ(compareViews(got.orderTimes), std::string());
  }
}
