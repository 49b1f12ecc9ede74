// The views the pages draw: lines merged by dish per role, order calls by table, cancel requests.

#include "shaping_fixtures.h"
#include "utils/order_time_util.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qzx;

using namespace shaping;

namespace {

// One line fed as a single call to one role; contributed lists, in order, the ids the role keeps
// from that line or its combo parts.
struct RoleCase {
  const char* what;
  DataByDishKey key;
  LineItemModel line;
  QList<qint64> contributed;  // ids of the lines the role takes from it
};

// Combo id 100 of dish 50; roles take its parts and never the combo itself, so 100 is in no
// expected list.
LineItemModel combo(std::initializer_list<LineItemModel> parts, bool cancel = false) {
  return Line(100, 50, 1, 1).cancel(cancel).parts(parts);
}

}  // namespace

TEST(GetDataViewByDish, EachRoleTakesItsLines) {
  using K = DataByDishKey;
  // Rules the rows pin down: dashboard keeps status 1 unless the line is a cancel line, drops a
  // cancelled combo's parts, yet keeps a part flagged cancel. cookingStart keeps status 2 without
  // statusCook, cancel or not, cancelled combos included. cookingFinish keeps status 3 or 6
  // without statusCook and with quantity above quantityCancel, but a part is judged by its ordered
  // quantity: part 1 (1 ordered, 1 cancelled) stays, part 2 (0 ordered) drops. finish keeps
  // statuses 2, 3 and 4 regardless of statusCook.
  const RoleCase cases[] = {
      {"dashboard: new line", K::dashboard, Line(1, 7, 1, 1), {1}},
      {"dashboard: new cancel line", K::dashboard, Line(1, 7, 1, 1).cancel(), {}},
      {"dashboard: sent line", K::dashboard, Line(1, 7, 1, 2), {}},
      {"dashboard: combo parts 1,2,1", K::dashboard,
       combo({Line(1, 7, 1, 1), Line(2, 8, 1, 2), Line(3, 9, 1, 1)}), {1, 3}},
      {"dashboard: cancelled combo", K::dashboard, combo({Line(1, 7, 1, 1)}, true), {}},
      {"dashboard: combo never itself", K::dashboard, combo({Line(1, 7, 1, 2)}), {}},
      {"dashboard: part flagged cancel still counts", K::dashboard, combo({Line(1, 7, 1, 1).cancel()}), {1}},

      {"start: sent", K::cookingStart, Line(1, 7, 1, 2), {1}},
      {"start: sent, not for the kitchen", K::cookingStart, Line(1, 7, 1, 2).cook(), {}},
      {"start: cooking", K::cookingStart, Line(1, 7, 1, 3), {}},
      {"start: cancel line sent", K::cookingStart, Line(1, 7, 1, 2).cancel(), {1}},
      {"start: combo parts", K::cookingStart,
       combo({Line(1, 7, 1, 2), Line(2, 8, 1, 2).cook(), Line(3, 9, 1, 3)}), {1}},
      {"start: cancelled combo", K::cookingStart, combo({Line(1, 7, 1, 2)}, true), {1}},

      {"finish: cooking", K::cookingFinish, Line(1, 7, 2, 3), {1}},
      {"finish: returned", K::cookingFinish, Line(1, 7, 2, 6), {1}},
      {"finish: all cancelled", K::cookingFinish, Line(1, 7, 2, 3).quantityCancel(2), {}},
      {"finish: one left", K::cookingFinish, Line(1, 7, 2, 3).quantityCancel(1), {1}},
      {"finish: not for the kitchen", K::cookingFinish, Line(1, 7, 2, 3).cook(), {}},
      {"finish: cooked", K::cookingFinish, Line(1, 7, 2, 4), {}},
      {"finish: part counts its ordered quantity", K::cookingFinish,
       combo({Line(1, 7, 1, 3).quantityCancel(1), Line(2, 8, 0, 3), Line(3, 9, 1, 6).cook(), Line(4, 9, 1, 6)}),
       {1, 4}},

      {"return: sent", K::finish, Line(1, 7, 1, 2), {1}},
      {"return: cooking", K::finish, Line(1, 7, 1, 3), {1}},
      {"return: cooked", K::finish, Line(1, 7, 1, 4), {1}},
      {"return: new", K::finish, Line(1, 7, 1, 1), {}},
      {"return: done", K::finish, Line(1, 7, 1, 5), {}},
      {"return: returned", K::finish, Line(1, 7, 1, 6), {}},
      {"return: not for the kitchen still shown", K::finish, Line(1, 7, 1, 4).cook(), {1}},
      {"return: combo parts", K::finish,
       combo({Line(1, 7, 1, 4), Line(2, 8, 1, 5), Line(3, 9, 1, 2), Line(4, 10, 1, 1)}), {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // sources holds one list per merged line, the lines that fed it, so flattening them in order
    // should give the same ids as the merged lines here.
    const auto [sources, merged] = OrderTimeUtil::getDataViewByDish(c.key, {call(10, table(1), at(0), {c.line})});
    QList<qint64> got;
    for (const auto& list : sources) got << ids(list);
    EXPECT_EQ(got, c.contributed);
    EXPECT_EQ(ids(merged), c.contributed);  // distinct dishes here, so one merged line each
  }
}

TEST(GetDataViewByDish, MergesByDishInFirstAppearanceOrder) {
  const auto tableA = table(1);
  const auto tableB = table(2);
  // 3 ordered minus 1 cancelled leaves 2; the line has no table, so only the merge's stamping can
  // give its source copy one.
  const LineItemModel phoA = Line(1, 7, 3, 1).quantityCancel(1).atTable(std::nullopt).name(QStringLiteral("Phở"));
  const LineItemModel nem = Line(2, 8, 1, 1).atTable(tableA);
  const LineItemModel phoB = Line(3, 7, 1, 1).atTable(tableA).name(QStringLiteral("Phở (B)"));
  // Part 5 is the same dish 7 with 4 ordered and 6 cancelled, leaving -2, so it lowers the merged
  // count.
  const LineItemModel comboWithPho = Line(4, 50, 1, 1).parts({Line(5, 7, 4, 1).quantityCancel(6), Line(6, 9, 1, 1)});
  const auto [sources, merged] = OrderTimeUtil::getDataViewByDish(
      DataByDishKey::dashboard,
      {call(10, tableA, at(0), {phoA, nem}), call(11, tableB, at(1), {phoB}), call(12, tableB, at(2), {comboWithPho})});

  ASSERT_EQ(merged.size(), 3);
  ASSERT_EQ(sources.size(), 3);
  EXPECT_EQ(ids(merged), (QList<qint64>{1, 2, 6}));
  // The merged line is the first contributing line with the sum of remaining quantities: 2 + 1 - 2.
  auto expectedPho = phoA;
  expectedPho.quantityJoin = 1;
  // The merged line equals phoA apart from quantityJoin, so it keeps phoA's missing table and
  // name; only the source copies get tables.
  EXPECT_EQ(merged[0], expectedPho);
  EXPECT_EQ(merged[1].quantityJoin, 1);
  EXPECT_EQ(merged[2].quantityJoin, 1);
  // Every contributing line, stamped with the table of its own call.
  ASSERT_EQ(ids(sources[0]), (QList<qint64>{1, 3, 5}));
  // phoA's copy takes tableA from call 10, and phoB's own tableA is replaced by tableB from call
  // 11, so a source copy carries its call's table, not its own.
  EXPECT_EQ(sources[0][0].table, tableA);
  EXPECT_EQ(sources[0][1].table, tableB);
  EXPECT_EQ(sources[0][2].table, tableB);
  // Source copies keep their own names; only the merged line shows the first line's name.
  EXPECT_EQ(sources[0][1].name, QStringLiteral("Phở (B)"));
  // quantityJoin is set on merged lines only, never on the source copies.
  EXPECT_FALSE(sources[0][0].quantityJoin.has_value());
  EXPECT_EQ(ids(sources[1]), QList<qint64>{2});
}

// Remaining counts add across tables: 2 from table A and 3 − 2 = 1 from table B give 3 on one
// merged line.
TEST(GetDataViewByDish, TwoTablesOfOneDishMakeOneLine) {
  const auto [sources, merged] = OrderTimeUtil::getDataViewByDish(
      DataByDishKey::cookingFinish,
      {call(10, table(1, QStringLiteral("A")), at(0), {Line(1, 7, 2, 3)}),
       call(11, table(2, QStringLiteral("B")), at(1), {Line(2, 7, 3, 3).quantityCancel(2)})});
  ASSERT_EQ(merged.size(), 1);
  EXPECT_EQ(merged[0].quantityJoin, 3);
  ASSERT_EQ(sources[0].size(), 2);
  EXPECT_EQ(sources[0][0].table->name, QStringLiteral("A"));
  EXPECT_EQ(sources[0][1].table->name, QStringLiteral("B"));
}

// Sums and remaining counts stop at the qint64 ends instead of wrapping: max + 1 stays max, min −
// 1 stays min, min less 1 cancelled stays min, max less −1 cancelled stays max. A sum within range
// is exact, so max + (−max) gives 0.
TEST(GetDataViewByDish, QuantitiesAddUpToTheEndsOfTheRangeAndStopThere) {
  constexpr qint64 kMost = std::numeric_limits<qint64>::max();
  constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
  struct Case {
    const char* what;
    qint64 first, firstCancelled, second, secondCancelled;
    qint64 joined;
  };
  const Case cases[] = {
      {"two of the largest count", kMost, 0, kMost, 0, kMost},
      {"the largest count and one more", kMost, 0, 1, 0, kMost},
      {"the least count and one less", kLeast, 0, -1, 0, kLeast},
      {"the least count with one cancelled", kLeast, 1, 0, 0, kLeast},
      {"the largest count over-cancelled", kMost, -1, 0, 0, kMost},
      {"back from the top", kMost, 0, -kMost, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [sources, merged] = OrderTimeUtil::getDataViewByDish(
        DataByDishKey::finish,
        {call(10, table(1), at(0), {Line(1, 7, c.first, 3).quantityCancel(c.firstCancelled)}),
         call(11, table(2), at(1), {Line(2, 7, c.second, 3).quantityCancel(c.secondCancelled)})});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].quantityJoin, c.joined);
  }
}

TEST(GetDataViewByDish, NothingForNoCalls) {
  // No calls give no sources and no merged lines.
  const auto [sources, merged] = OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, {});
  EXPECT_TRUE(sources.isEmpty());
  EXPECT_TRUE(merged.isEmpty());
}

// Calls left empty once cancel lines are removed disappear, as do calls that had no lines; the
// rest group by table id in first-appearance order, so c joins a under table 1 even though its
// table was renamed.
TEST(GetDataViewByTable, DropsCancelLinesAndEmptyCallsAndGroupsByTableId) {
  const auto t1 = table(1, QStringLiteral("Bàn 1"));
  const auto t1Renamed = table(1, QStringLiteral("Bàn 1 mới"));
  // Table 2 carries totalItems so the test can see an entry copy them from its call's table; table
  // 1 has none and its entry has none.
  const auto t2 = TableModel{.id = 2, .name = QStringLiteral("Bàn 2"), .totalItems = QList<LineItemModel>{Line(99, 1, 1, 1)}};
  const auto a = call(10, t1, at(0), {Line(1, 7, 1, 1), Line(2, 7, -1, 1).cancel()});
  const auto onlyCancel = call(11, t2, at(1), {Line(3, 7, -1, 1).cancel()});
  const auto b = call(12, t2, at(2), {Line(4, 8, 1, 2)});
  const auto c = call(13, t1Renamed, at(3), {Line(5, 9, 1, 3)});
  const auto empty = call(14, table(3), at(4), {});
  const auto tables = OrderTimeUtil::getDataViewByTable({a, onlyCancel, b, c, empty});

  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables[0].id, 1);
  EXPECT_EQ(tables[0].name, QStringLiteral("Bàn 1"));  // the first call's table names the entry
  EXPECT_FALSE(tables[0].totalItems.has_value());
  ASSERT_TRUE(tables[0].orderTimes.has_value());
  auto aWithoutCancel = a;
  // Call a as the view should show it: only its non-cancel line.
  aWithoutCancel.items = {a.items[0]};
  EXPECT_EQ(*tables[0].orderTimes, (QList<OrderTimeModel>{aWithoutCancel, c}));
  EXPECT_EQ(tables[1].id, 2);
  EXPECT_EQ(tables[1].totalItems, t2.totalItems);
  EXPECT_EQ(*tables[1].orderTimes, QList<OrderTimeModel>{b});
}

TEST(GetRequestCancelByTable, KeepsCancelLinesAndLinesWithRequests) {
  const auto t1 = table(1);
  const auto t2 = table(2);
  const LineItemModel request = Line(20, 7, -1, 1).cancel().atTable(t1);
  const auto a = call(10, t1, at(0), {Line(1, 7, 2, 1).requests({request}), Line(2, 8, 1, 1)});
  const auto onlyCancel = call(11, t2, at(1), {Line(3, 7, -1, 1).cancel()});
  const auto none = call(12, t2, at(2), {Line(4, 8, 1, 2)});
  const auto both = call(13, t1, at(3), {Line(5, 9, -2, 1).cancel(), Line(6, 9, 1, 1).requests({request})});

  const auto tables = OrderTimeUtil::getRequestCancelByTable({a, onlyCancel, none, both});
  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables[0].id, 1);
  ASSERT_EQ(tables[0].orderTimes->size(), 2);
  EXPECT_EQ(ids((*tables[0].orderTimes)[0].items), QList<qint64>{1});
  EXPECT_EQ((*tables[0].orderTimes)[1], both);
  EXPECT_EQ(tables[1].id, 2);
  EXPECT_EQ(*tables[1].orderTimes, QList<OrderTimeModel>{onlyCancel});

  // The same call with only a cancel line is no table entry in the per-table view.
  EXPECT_TRUE(OrderTimeUtil::getDataViewByTable({onlyCancel}).isEmpty());
}

// Printers are kept once each by full value equality in first-seen order; barOtherPort differs
// from bar only in port and so counts separately, and the two lines without a printer add one
// default PrinterModel between them.
TEST(GetPrinterFromItems, EachPrinterOnceByValueInFirstOrder) {
  const PrinterModel hot{.name = QStringLiteral("Bếp nóng"), .ip = QStringLiteral("127.0.0.2"), .port = 9100};
  const PrinterModel bar{.name = QStringLiteral("Bar"), .ip = QStringLiteral("127.0.0.3"), .port = 9100};
  const PrinterModel barOtherPort{.name = QStringLiteral("Bar"), .ip = QStringLiteral("127.0.0.3"), .port = 9101};
  const auto printers = OrderTimeUtil::getPrinterFromItems(
      {Line(1, 7, 1, 1).printer(bar), Line(2, 7, 1, 1).printer(hot), Line(3, 7, 1, 1).printer(bar),
       Line(4, 7, 1, 1), Line(5, 7, 1, 1).printer(barOtherPort), Line(6, 7, 1, 1)});
  EXPECT_EQ(printers, (QList<PrinterModel>{bar, hot, PrinterModel{}, barOtherPort}));
  EXPECT_TRUE(OrderTimeUtil::getPrinterFromItems({}).isEmpty());
}
