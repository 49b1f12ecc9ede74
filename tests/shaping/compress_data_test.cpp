// Reshaping of the order query answer: stamping, cancel-request attachment, regrouping, sorting.

#include "shaping_fixtures.h"
#include "support/deep_json.h"
#include "utils/order_time_util.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qzx;

using namespace shaping;

namespace {

constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
constexpr qint64 kMost = std::numeric_limits<qint64>::max();

// A status-1 line in one call and a cancel line of the same dish and table in a later call.
struct MatchCase {
  const char* what;
  qint64 quantity;
  qint64 quantityCancel;
  qint64 cancelQuantity;
  bool attached;
};

}  // namespace

TEST(CompressDataAPI, AttachesACancelLineOnlyWhenTheRemainingQuantityStaysAtZeroOrMore) {
  const MatchCase cases[] = {
      {"sum 0", 3, 0, -3, true},
      {"sum -1", 3, 0, -4, false},
      {"already cancelled part counts, sum 0", 3, 1, -2, true},
      {"already cancelled part counts, sum -1", 3, 1, -3, false},
      {"sign as sent: a positive quantity adds", 1, 0, 2, true},
      {"over-cancelled line with a positive request, sum 0", 1, 3, 2, true},
      // Quantities as the server may send them, at the ends of the 64-bit range: judged as the
      // sum they stand for, which stops at the ends instead of wrapping round.
      {"the least count, asked one less", kLeast, 0, -1, false},
      {"the least count left over, asked the least", 0, kMost, kLeast, false},
      {"more than the largest count left, asked a little", kMost, -1, -5, true},
      {"the largest count, asked the largest back", kMost, 0, -kMost, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = table(1);
    const auto ordered = call(10, t, at(0), {Line(1, 7, c.quantity, 1).quantityCancel(c.quantityCancel).atTable(t).in(10)},
                              QStringLiteral("gọi trước"));
    const auto cancelling = call(11, t, at(5), {Line(2, 7, c.cancelQuantity, 1).cancel().atTable(t).in(11)},
                                 QStringLiteral("khách huỷ"));
    const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {ordered, cancelling}});

    ASSERT_EQ(out.orderTimes.size(), 2);
    const auto& line = callById(out, 10).items.at(0);
    if (c.attached) {
      // The request as it stood before being marked: stamped by its own call, ignore untouched.
      EXPECT_EQ(line.requestCancel, QList<LineItemModel>{stamped(cancelling.items[0], cancelling)});
      EXPECT_TRUE(callById(out, 11).items.isEmpty());
    } else {
      EXPECT_TRUE(line.requestCancel.isEmpty());
      ASSERT_EQ(callById(out, 11).items.size(), 1);
      EXPECT_EQ(callById(out, 11).items[0], stamped(cancelling.items[0], cancelling));
      EXPECT_FALSE(callById(out, 11).items[0].ignore.has_value());
    }
  }
}

TEST(CompressDataAPI, OneCancelLineJoinsEveryFittingLineAndLeavesTheDataOnce) {
  const auto t = table(1);
  const auto first = call(10, t, at(0), {Line(1, 7, 2, 1).atTable(t).in(10), Line(2, 7, 3, 1).atTable(t).in(10)});
  const auto later = call(11, t, at(5), {Line(3, 7, -1, 2).cancel().atTable(t).in(11)});
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {first, later}});

  const auto request = stamped(later.items[0], later);
  auto markedRequest = request;
  markedRequest.ignore = true;
  const auto& lines = callById(out, 10).items;
  ASSERT_EQ(ids(lines), (QList<qint64>{1, 2}));
  // The second line's scan meets the copy already marked by the first one.
  EXPECT_EQ(lines[0].requestCancel, QList<LineItemModel>{request});
  EXPECT_EQ(lines[1].requestCancel, QList<LineItemModel>{markedRequest});
  EXPECT_TRUE(callById(out, 11).items.isEmpty());
}

TEST(CompressDataAPI, OneLineCollectsSeveralRequestsEachJudgedAgainstItsOwnRemainingQuantity) {
  const auto t = table(1);
  // 3 - 2 >= 0 holds for each request on its own, although together they ask for 4.
  const auto answer = OrderTimeResponse{.orderTimes = {
      call(10, t, at(0), {Line(1, 7, 3, 1).atTable(t).in(10)}),
      call(11, t, at(1), {Line(2, 7, -2, 1).cancel().atTable(t).in(11), Line(3, 7, -2, 1).cancel().atTable(t).in(11)}),
  }};
  const auto out = OrderTimeUtil::compressDataAPI(answer);
  EXPECT_EQ(ids(callById(out, 10).items[0].requestCancel), (QList<qint64>{2, 3}));
  EXPECT_TRUE(callById(out, 11).items.isEmpty());
}

// Cancel lines of status 1 gather requests of their own before a later line takes them. What
// that line takes carries none of theirs: otherwise each such line of the dish would nest all the
// earlier ones, a level deeper and twice the size each time, and the line would be written to the
// print-error list deeper than it can be read back.
TEST(CompressDataAPI, RequestsAreAttachedWithoutRequestsOfTheirOwn) {
  const auto t = table(1);
  constexpr int kCancels = 12;
  OrderTimeModel cancels = call(11, t, at(1), {});
  for (int i = 0; i < kCancels; ++i) cancels.items << Line(100 + i, 7, 0, 1).cancel().atTable(t).in(11).get();
  const auto ordered = call(12, t, at(2), {Line(1, 7, 1, 1).atTable(t).in(12)});
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {cancels, ordered}});

  const LineItemModel& line = callById(out, 12).items.at(0);
  QList<qint64> expected;
  for (int i = 0; i < kCancels; ++i) expected << 100 + i;
  EXPECT_EQ(ids(line.requestCancel), expected);
  for (const auto& request : line.requestCancel) EXPECT_TRUE(request.requestCancel.isEmpty()) << request.id;
  // The line, its list of requests, a request, its table.
  EXPECT_EQ(deep_json::depthOf(line.toJsonText()), 4);
  EXPECT_TRUE(callById(out, 11).items.isEmpty());
}

TEST(CompressDataAPI, OnlyCancelLinesOfTheSameDishAndTheSameTableValueMatch) {
  const auto t = table(1);
  struct Case {
    const char* what;
    LineItemModel other;
  };
  const Case cases[] = {
      {"another table", Line(2, 7, -1, 1).cancel().atTable(table(2)).in(11)},
      {"same table id, other name", Line(2, 7, -1, 1).cancel().atTable(table(1, QStringLiteral("Bàn 1 (gộp)"))).in(11)},
      {"no table", Line(2, 7, -1, 1).cancel().atTable(std::nullopt).in(11)},
      {"another dish", Line(2, 8, -1, 1).cancel().atTable(t).in(11)},
      {"not a cancel line", Line(2, 7, -1, 1).atTable(t).in(11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto later = call(11, t, at(5), {c.other});
    const auto out = OrderTimeUtil::compressDataAPI(
        OrderTimeResponse{.orderTimes = {call(10, t, at(0), {Line(1, 7, 3, 1).atTable(t).in(10)}), later}});
    EXPECT_TRUE(callById(out, 10).items[0].requestCancel.isEmpty());
    EXPECT_EQ(callById(out, 11).items, QList<LineItemModel>{stamped(c.other, later)});
  }
}

TEST(CompressDataAPI, OnlyStatusOneLinesCollectRequests) {
  const auto t = table(1);
  for (qint64 status : {2, 3, 4, 5, 6}) {
    SCOPED_TRACE(status);
    const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {
        call(10, t, at(0), {Line(1, 7, 3, status).atTable(t).in(10)}),
        call(11, t, at(5), {Line(2, 7, -1, 1).cancel().atTable(t).in(11)}),
    }});
    EXPECT_TRUE(callById(out, 10).items[0].requestCancel.isEmpty());
    EXPECT_EQ(ids(callById(out, 11).items), QList<qint64>{2});
  }
}

TEST(CompressDataAPI, AnExactDuplicateOfTheLineIsNotItsOwnRequest) {
  // A status-1 cancel line and its exact copy: equal to the scanning line, so never attached.
  const auto t = table(1);
  const LineItemModel twin = Line(1, 7, 2, 1).cancel().atTable(t).in(10);
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {call(10, t, at(0), {twin, twin})}});
  ASSERT_EQ(callById(out, 10).items.size(), 2);
  EXPECT_TRUE(callById(out, 10).items[0].requestCancel.isEmpty());
  EXPECT_TRUE(callById(out, 10).items[1].requestCancel.isEmpty());
}

TEST(CompressDataAPI, FilesEachLineUnderTheCallItsOrderTimeIdNames) {
  const auto a = call(10, table(1), at(0),
                      {Line(1, 7, 1, 2).in(10), Line(2, 7, 1, 2).in(20), Line(3, 7, 1, 2).in(std::nullopt),
                       Line(4, 7, 1, 2).in(99)},
                      QStringLiteral("ghi chú A"));
  const auto b = call(20, table(2), at(1), {Line(5, 8, 1, 2).in(20)}, QStringLiteral("ghi chú B"));
  const auto empty = call(30, table(3), at(2), {Line(6, 8, 1, 2).in(10)});
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {a, b, empty}});

  ASSERT_EQ(out.orderTimes.size(), 3);
  // Pool order within a call: line 2 came before line 5; line 6 came last.
  EXPECT_EQ(ids(callById(out, 10).items), (QList<qint64>{1, 6}));
  EXPECT_EQ(ids(callById(out, 20).items), (QList<qint64>{2, 5}));
  EXPECT_TRUE(callById(out, 30).items.isEmpty());
  // Each line keeps the time and notes of the call it arrived in.
  EXPECT_EQ(callById(out, 20).items[0], stamped(a.items[1], a));
  EXPECT_EQ(callById(out, 10).items[1], stamped(empty.items[0], empty));
  EXPECT_EQ(callById(out, 10).items[1].noteOrderTime, QString());
}

TEST(CompressDataAPI, StampsComboPartsAndKeepsEveryOtherField) {
  const auto printer = PrinterModel{.name = QStringLiteral("Bếp"), .ip = QStringLiteral("127.0.0.2"), .port = 9100};
  const LineItemModel combo = Line(1, 50, 1, 1)
                                  .in(10)
                                  .atTable(table(4))
                                  .printer(printer)
                                  .parts({Line(2, 7, 2, 1).in(10).printer(printer), Line(3, 8, 1, 3).in(10)});
  const auto ot = call(10, table(1), at(3), {combo}, QStringLiteral("Sinh nhật"));
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {ot}});

  const auto& line = callById(out, 10).items.at(0);
  EXPECT_EQ(line, stamped(combo, ot));
  EXPECT_EQ(line.comboItems[1].time, at(3));
  EXPECT_EQ(line.comboItems[1].noteOrderTime, QStringLiteral("Sinh nhật"));
  EXPECT_EQ(line.table, table(4));  // the line's own table, not the call's
}

TEST(CompressDataAPI, DropsLinesThatArriveMarkedIgnore) {
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {call(
      10, table(1), at(0),
      {Line(1, 7, 1, 2).in(10).ignore(true), Line(2, 7, 1, 2).in(10).ignore(false), Line(3, 7, 1, 2).in(10)})}});
  EXPECT_EQ(ids(callById(out, 10).items), (QList<qint64>{2, 3}));
}

TEST(CompressDataAPI, SortsOldestFirstKeepsEqualTimesInOrderAndPassesKitchenDoneOn) {
  const auto kitchenDone = QList<KitchenDoneDataModel>{
      {.id = 9, .menuItemId = 7, .name = QStringLiteral("Phở"), .time = at(1), .type = 2}};
  const auto answer = OrderTimeResponse{
      .message = QStringLiteral("Thành công"),
      .orderTimes = {call(1, table(1), at(30), {}), call(2, table(1), at(10), {}), call(3, table(2), at(20), {}),
                     call(4, table(3), at(10), {}), call(5, table(4), at(0, 30), {})},
      .kitchenDoneData = kitchenDone};
  const auto out = OrderTimeUtil::compressDataAPI(answer);
  QList<qint64> order;
  for (const auto& ot : out.orderTimes) order << ot.id;
  EXPECT_EQ(order, (QList<qint64>{5, 2, 4, 3, 1}));
  EXPECT_EQ(out.kitchenDoneData, kitchenDone);
  EXPECT_FALSE(out.message.has_value());
}

TEST(CompressDataAPI, SortsByInstantWhateverTheZoneFlag) {
  const auto utc = DateTime::fromUtc(2024, 12, 6, 8, 0);
  const auto laterLocal = DateTime::fromUtc(2024, 12, 6, 8, 1).toLocal();
  const auto out = OrderTimeUtil::compressDataAPI(
      OrderTimeResponse{.orderTimes = {call(1, table(1), laterLocal, {}), call(2, table(1), utc, {})}});
  EXPECT_EQ(out.orderTimes[0].id, 2);
  EXPECT_EQ(out.orderTimes[1].time, laterLocal);
}

TEST(CompressDataAPI, AnEmptyAnswerStaysEmpty) {
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{});
  EXPECT_TRUE(out.orderTimes.isEmpty());
  EXPECT_TRUE(out.kitchenDoneData.isEmpty());
}

TEST(CompressDataAPI, AStatusOneCancelLineThatHasGrownMeetsItselfLaterInItsScan) {
  // Once the line has collected a request it no longer equals itself as its scan began, so at
  // its own position it matches too: it is marked ignore and leaves the data.
  const auto t = table(1);
  const LineItemModel earlier = Line(1, 7, -1, 2).cancel().atTable(t).in(10);
  const LineItemModel grows = Line(2, 7, 2, 1).cancel().atTable(t).in(10);
  const auto ot = call(10, t, at(0), {earlier, grows});
  const auto out = OrderTimeUtil::compressDataAPI(OrderTimeResponse{.orderTimes = {ot}});
  EXPECT_TRUE(callById(out, 10).items.isEmpty());
}
