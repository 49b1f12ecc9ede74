// The demo restaurant reads with the server records and shapes into what the pages expect.

#include "support/demo_data.h"
#include "utils/order_time_util.h"
#include "utils/product_helper.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qzx;

namespace {

// The fixed "now" that every demo answer here is built around, so the exact time texts checked
// below do not depend on the wall clock.
const DateTime kNow = DateTime::fromUtc(2024, 12, 6, 12, 0);

// A default-constructed PrinterSetup is used unless a test passes its own printer addresses; the
// JSON goes through the same record reader as a server answer.
OrderTimeResponse demoAnswer(const DemoData::PrinterSetup& setup = {}) {
  return OrderTimeResponse::fromJson(DemoData::orderTimeAnswer(kNow, setup));
}

// The lines of all calls, parts of combos included.
QList<LineItemModel> allLines(const QList<OrderTimeModel>& calls) {
  QList<LineItemModel> out;
  for (const auto& ot : calls) {
    for (const auto& line : ot.items) {
      // Each line is appended before its combo parts, and the parts are added flat; only one level
      // of comboItems is descended.
      out << line;
      out << line.comboItems;
    }
  }
  return out;
}

}  // namespace

TEST(DemoData, EveryAnswerReadsWithTheServerRecords) {
  const auto login = LoginResponse::fromJson(DemoData::loginAnswer({.redisPort = 6390, .manager = true, .qzxStatus = true}));
  // ASSERT rather than EXPECT, so that restaurant is not dereferenced on the next line when it is
  // empty.
  ASSERT_TRUE(login.restaurant && login.data && login.token);
  EXPECT_EQ(login.restaurant->id, DemoData::kRestaurantId);
  EXPECT_TRUE(login.restaurant->qzxStatus);
  EXPECT_TRUE(login.manager);
  EXPECT_EQ(login.redisPort, 6390);

  const auto answer = demoAnswer();
  EXPECT_FALSE(answer.orderTimes.isEmpty());
  // A set of table ids, so several calls at one table count once; the demo spreads over exactly 10
  // tables.
  QSet<qint64> tables;
  for (const auto& ot : answer.orderTimes) tables.insert(ot.table.id);
  EXPECT_EQ(tables.size(), 10);

  // One location printer per id in kLocationIds.
  EXPECT_EQ(PrinterLocationReponse::fromJson(DemoData::printerLocationAnswer()).printers.size(),
            DemoData::kLocationIds.size());
  EXPECT_EQ(PrinterMainResponse::fromJson(DemoData::printerMainAnswer()).printers.size(), DemoData::kMainPrinterCount);
  const auto categories = CategoryResponse::fromJson(DemoData::categoryAnswer()).data.data;
  // At least one category has children, so nested categories are exercised.
  EXPECT_TRUE(std::any_of(categories.cbegin(), categories.cend(), [](const auto& c) { return !c.children.isEmpty(); }));
  // Every menu dish, combos included, appears as a product.
  EXPECT_EQ(ProductResponse::fromJson(DemoData::productAnswer()).data.data.size(), DemoData::menu().size());
}

TEST(DemoData, TheMenuHasDishesWithUnitsAndCombosWhosePartsRead) {
  int dishes = 0;
  for (const auto& d : DemoData::menu()) {
    EXPECT_FALSE(d.unit.isEmpty()) << d.name.toStdString();
    // Only entries without parts count as dishes; combos are left out of the 20 to 40 range.
    if (d.parts.isEmpty()) ++dishes;
  }
  EXPECT_GE(dishes, 20);
  EXPECT_LE(dishes, 40);

  int combos = 0;
  for (const auto& product : ProductResponse::fromJson(DemoData::productAnswer()).data.data) {
    const auto& dish = DemoData::dish(product.id);
    const auto parts = ProductHelper::getComboDescription(product);
    // A combo description must exist exactly when the menu dish has parts; ASSERT stops before
    // *parts is dereferenced on a mismatch.
    ASSERT_EQ(parts.has_value(), !dish.parts.isEmpty()) << product.name.toStdString();
    if (!parts) continue;
    ++combos;
    ASSERT_EQ(parts->size(), dish.parts.size());
    for (qsizetype i = 0; i < parts->size(); ++i) {
      // Parts are (id, quantity) pairs in menu order, and the description must keep that order;
      // the id is compared as Json.
      EXPECT_EQ((*parts)[i].id, Json(dish.parts[i].first));
      EXPECT_EQ((*parts)[i].quantity, dish.parts[i].second);
      // Each part's name must match the menu entry its id resolves to.
      EXPECT_EQ((*parts)[i].name, DemoData::dish(dish.parts[i].first).name);
    }
  }
  EXPECT_GT(combos, 0);
}

TEST(DemoData, ShapesIntoMatchedAndUnmatchedCancelRequests) {
  const auto raw = demoAnswer();
  const auto shaped = OrderTimeUtil::compressDataAPI(raw);

  // Matched requests leave their calls and sit on the lines they cancel; unmatched ones stay.
  QStringList matched;
  QStringList unmatched;
  for (const auto& ot : shaped.orderTimes) {
    for (const auto& line : ot.items) {
      for (const auto& request : line.requestCancel)
        matched << ot.table.name + QStringLiteral(": ") + request.name;
      if (line.cancel) unmatched << ot.table.name + QStringLiteral(": ") + line.name;
    }
  }
  // Sorted, so the comparison does not depend on the order in which calls and lines are walked.
  matched.sort();
  unmatched.sort();
  EXPECT_EQ(matched, (QStringList{QStringLiteral("2: Cà phê sữa đá"), QStringLiteral("3: Rau muống xào tỏi"),
                                  QStringLiteral("VIP 1: Bánh flan")}));
  EXPECT_EQ(unmatched, (QStringList{QStringLiteral("3: Bia Hà Nội"), QStringLiteral("VIP 1: Tôm rang muối")}));

  QStringList cancelTables;
  for (const auto& t : OrderTimeUtil::getRequestCancelByTable(shaped.orderTimes)) cancelTables << t.name;
  // Not sorted: this is the order getRequestCancelByTable returns, with VIP 1 before tables 2 and
  // 3.
  EXPECT_EQ(cancelTables, (QStringList{QStringLiteral("VIP 1"), QStringLiteral("2"), QStringLiteral("3")}));

  // Oldest first, every status present, and the per-role views are not empty.
  for (qsizetype i = 1; i < shaped.orderTimes.size(); ++i)
    EXPECT_FALSE(shaped.orderTimes[i].time.isBefore(shaped.orderTimes[i - 1].time));
  QSet<qint64> statuses;
  // Combo parts are included, so a status that occurs only on a part still counts.
  for (const auto& line : allLines(shaped.orderTimes)) statuses.insert(line.status);
  EXPECT_EQ(statuses, (QSet<qint64>{1, 2, 3, 4, 5, 6}));
  for (const auto role : {DataByDishKey::dashboard, DataByDishKey::cookingStart, DataByDishKey::cookingFinish,
                          DataByDishKey::finish})
    EXPECT_FALSE(OrderTimeUtil::getDataViewByDish(role, shaped.orderTimes).second.isEmpty());
  // One entry per table, matching the 10 distinct tables counted in the first test.
  EXPECT_EQ(OrderTimeUtil::getDataViewByTable(shaped.orderTimes).size(), 10);

  // Cooked portions wait for the dishes of the answer, some of them cancelled after cooking.
  EXPECT_EQ(shaped.kitchenDoneData, raw.kitchenDoneData);
  // Checked on the raw answer, since the line above already requires the shaped one to be
  // identical.
  EXPECT_TRUE(std::any_of(raw.kitchenDoneData.cbegin(), raw.kitchenDoneData.cend(),
                          [](const auto& d) { return d.type == 2; }));
}

TEST(DemoData, PrintersPointWhereTheCallerSays) {
  // Kitchen printers without an override take this host; the overrides below are for kBar and for
  // main printer key 1.
  DemoData::PrinterSetup setup{.host = QStringLiteral("127.0.0.5"), .basePort = 9300};
  setup.kitchen.insert(DemoData::kBar, {QStringLiteral("127.0.0.9"), 4242});
  setup.main.insert(1, {QStringLiteral("127.0.0.7"), 5151});

  const auto locations = PrinterLocationReponse::fromJson(DemoData::printerLocationAnswer(setup)).printers;
  QSet<PrinterModel> locationPrinters;
  for (const auto& location : locations) {
    EXPECT_TRUE(location.printer.isValid());
    // The location answer and the kitchenPrinter helper must agree for every location id.
    EXPECT_EQ(location.printer, DemoData::kitchenPrinter(location.id, setup));
    locationPrinters.insert(location.printer);
  }
  EXPECT_EQ(DemoData::kitchenPrinter(DemoData::kBar, setup).ip, QStringLiteral("127.0.0.9"));
  EXPECT_EQ(DemoData::kitchenPrinter(DemoData::kBar, setup).port, 4242);
  // kHotKitchen has no override, so it falls back to the setup host.
  EXPECT_EQ(DemoData::kitchenPrinter(DemoData::kHotKitchen, setup).ip, QStringLiteral("127.0.0.5"));

  // Every line prints on one of the locations' printers, or has none yet.
  bool someWithout = false;
  for (const auto& line : allLines(demoAnswer(setup).orderTimes)) {
    // A default PrinterModel marks a line with no printer; the demo must contain at least one such
    // line.
    if (line.printer == PrinterModel{}) {
      someWithout = true;
      continue;
    }
    EXPECT_TRUE(locationPrinters.contains(line.printer)) << line.name.toStdString();
  }
  EXPECT_TRUE(someWithout);

  const auto mains = PrinterMainResponse::fromJson(DemoData::printerMainAnswer(setup)).printers;
  ASSERT_EQ(mains.size(), 2);
  EXPECT_EQ(mains[0].ip, QStringLiteral("127.0.0.5"));
  // The override for key 1 lands on the second main printer; its name is copied from itself, so
  // only the address is compared.
  EXPECT_EQ(mains[1], (PrinterModel{.name = mains[1].name, .ip = QStringLiteral("127.0.0.7"), .port = 5151}));
}

TEST(DemoData, TimesAreMinutesBeforeNowInTheServerForm) {
  const auto json = DemoData::orderTimeAnswer(kNow);
  // The server form has six fractional digits and a Z suffix, for example 11:18 written as
  // 11:18:00.000000Z.
  const std::string created = json["data"][0]["created_at"].get<std::string>();
  EXPECT_EQ(created, "2024-12-06T11:18:00.000000Z");  // 42 minutes before noon
  const auto answer = OrderTimeResponse::fromJson(json);
  for (const auto& ot : answer.orderTimes) {
    // Each call read back lies before kNow and is kept in UTC.
    EXPECT_TRUE(ot.time.isBefore(kNow));
    EXPECT_TRUE(ot.time.isUtc());
  }
}
