/*
 * Tests the finish state holder's selection side and its derived data. The covered parts are its
 * default state and text form, the setters, the per-dish kitchen stock, available quantity and
 * shortness, single and box selection, kept ids and elapsed-time formatting. The tests also check
 * that the holder is dropped when its page goes, and how each data value from the order query
 * derives printer locations and categories. Those data values also prune changed lines from the
 * selection, reset a vanished location filter, and end the loading placeholder and the kept ids.
 * Every test starts from a fresh container with an empty state.
 */
#include "finish_fixture.h"

#include <functional>

using namespace qzx;

TEST_F(FinishTest, StartsOnTheTableViewWithNoFilterAndWritesItsTextFormInFieldOrder) {
  EXPECT_EQ(state(), FinishState{});
  EXPECT_EQ(state().filterPrinterLocation, QStringLiteral("Tất cả"));
  EXPECT_EQ(state().filterCategory, QStringLiteral("Tất cả"));
  EXPECT_EQ(state().viewByTableType, LayoutViewListType::listviewHorizontal);
  EXPECT_EQ(state().viewByDishType, LayoutViewListType::customGridView);
  EXPECT_EQ(state().viewKitchenWaitingType, LayoutViewListType::customGridView);
  // The text form lists the fields in declaration order; only its start and end are pinned.
  EXPECT_TRUE(state().toString().startsWith(
      QStringLiteral("FinishState(viewType: FinishViewType.table, event: FinishEvent.normal, errorMessage: , "
                     "kitchenDones: [], lineItemSelects: [], filterPrinterLocation: Tất cả, printerLocations: [], ")))
      << state().toString().toStdString();
  EXPECT_TRUE(state().toString().endsWith(QStringLiteral("isShowLoadingData: false, keepIdItemFinish: [])")));
}

// Each case selects one line first, so it can show whether the setter touches the selection. Only
// `changePrinterLocation` clears both the selection and its kitchen records.
TEST_F(FinishTest, EachSetterChangesOnlyItsFieldAndOnlyTheLocationFilterDropsTheSelection) {
  struct Case {
    const char* name;
    std::function<void(FinishNotifier&)> call;
    std::function<void(FinishState&)> expected;
  };
  const Case cases[] = {
      {"updateEvent", [](FinishNotifier& n) { n.updateEvent(FinishEvent::otherError); },
       [](FinishState& s) { s.event = FinishEvent::otherError; }},
      {"setShowLoadingData", [](FinishNotifier& n) { n.setShowLoadingData(true); },
       [](FinishState& s) { s.isShowLoadingData = true; }},
      {"changeTypeView", [](FinishNotifier& n) { n.changeTypeView(FinishViewType::waiting); },
       [](FinishState& s) { s.viewType = FinishViewType::waiting; }},
      {"changeViewByTableType", [](FinishNotifier& n) { n.changeViewByTableType(LayoutViewListType::customGridView); },
       [](FinishState& s) { s.viewByTableType = LayoutViewListType::customGridView; }},
      {"changeViewByDishType",
       [](FinishNotifier& n) { n.changeViewByDishType(LayoutViewListType::listviewHorizontal); },
       [](FinishState& s) { s.viewByDishType = LayoutViewListType::listviewHorizontal; }},
      {"changeViewKitchenWaitingType",
       [](FinishNotifier& n) { n.changeViewKitchenWaitingType(LayoutViewListType::listviewHorizontal); },
       [](FinishState& s) { s.viewKitchenWaitingType = LayoutViewListType::listviewHorizontal; }},
      {"onChangeKitchenDoneExpanded", [](FinishNotifier& n) { n.onChangeKitchenDoneExpanded(true); },
       [](FinishState& s) { s.isKitchenDoneExpanded = true; }},
      {"changePrinterLocation", [](FinishNotifier& n) { n.changePrinterLocation(QStringLiteral("Máy in bếp nóng")); },
       [](FinishState& s) {
         s.filterPrinterLocation = QStringLiteral("Máy in bếp nóng");
         s.lineItemSelects.clear();
         s.kitchenDones.clear();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    holder().onSelectLineItem(waiting(1, 101, QStringLiteral("Phở bò tái")));
    // The expectation is copied after the selection, so untouched selection fields must still
    // match.
    FinishState expected = state();
    c.expected(expected);
    c.call(holder());
    EXPECT_EQ(state(), expected);
    // Clears the selection so the next case starts from the same state.
    holder()._resetSelect();
  }
}

TEST_F(FinishTest, KitchenStockCountsEveryRecordPerDishInFirstSeenOrder) {
  const DateTime t = DateTime::fromUtc(2025, 1, 6, 4, 0);
  // Three records for dish 306 and one for 101. The third record has another name and a last field
  // of 2, yet it still counts as one portion.
  const QList<KitchenDoneDataModel> records{{9001, 306, QStringLiteral("Nước dừa"), t, 0},
                                            {9002, 101, QStringLiteral("Phở bò tái"), t, 0},
                                            {9003, 306, QStringLiteral("Nước dừa (ghi nhầm)"), t, 2},
                                            {9004, 306, QStringLiteral("Nước dừa"), t, 0}};
  // Each record adds one portion to its dish, with dishes kept in first-seen order and named by
  // their first record, giving 306 with 3 and 101 with 1.
  EXPECT_EQ(FinishNotifier::kitchenStock(records),
            (QList<KitchenDoneModel>{{306, QStringLiteral("Nước dừa"), 3, std::nullopt},
                                     {101, QStringLiteral("Phở bò tái"), 1, std::nullopt}}));
  EXPECT_TRUE(FinishNotifier::kitchenStock({}).isEmpty());
}

TEST_F(FinishTest, AvailabilityLetsTheFirstLineTakeThePortionsAndFreesThemOnDeselect) {
  // Stock 3 of one dish and two waiting lines that need 2 each.
  const LineItemModel first = waiting(1, 101, QStringLiteral("Phở bò tái"), 2);
  const LineItemModel second = waiting(2, 101, QStringLiteral("Phở bò tái"), 2);
  // Stock 3 against two lines of 2: unselected, each sees min(2, 3) = 2.
  const QList<KitchenDoneModel> stock{FinishTest::stock(101, 3)};
  auto available = [&](const LineItemModel& l) {
    return FinishNotifier::availableQuantity(l, state().lineItemSelects, stock);
  };

  EXPECT_EQ(available(first), 2);
  EXPECT_EQ(available(second), 2);

  holder().onSelectLineItem(first);
  // A selected line always sees its own full quantity, while the second now sees 3 − 2 = 1 and is
  // short.
  EXPECT_EQ(available(first), 2);
  EXPECT_EQ(available(second), 1);
  EXPECT_TRUE(FinishNotifier::isShort(second, state().lineItemSelects, stock));
  EXPECT_FALSE(FinishNotifier::isShort(first, state().lineItemSelects, stock));

  // Selecting the same line again deselects it and frees its portions.
  holder().onSelectLineItem(first);
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  EXPECT_EQ(available(second), 2);
}

TEST_F(FinishTest, AvailabilityEdgeCases) {
  struct Case {
    const char* name;
    LineItemModel line;
    QList<LineItemModel> selected;
    QList<KitchenDoneModel> stock;
    qint64 available;
    bool isShort;
  };
  // Quantity 2 with 2 cancelled leaves nothing to return.
  LineItemModel allCancelled = waiting(5, 104, QStringLiteral("Gà nướng mật ong"), 2);
  allCancelled.quantityCancel = 2;
  const LineItemModel three = waiting(1, 101, QStringLiteral("Phở bò tái"), 3);
  // A selected line gets its full remaining need regardless of stock. Otherwise the result is the
  // dish's stock minus other selected lines of that dish, clamped to 0 and capped at the need.
  // With stock 2 and 5 selected, 2 − 5 gives 0 and the line is short.
  const Case cases[] = {
      {"selected line, no stock left at all", three, {three}, {}, 3, false},
      {"selected by id though the held copy is older",
       three,
       {waiting(1, 101, QStringLiteral("Phở cũ"), 3)},
       {},
       3,
       false},
      {"no stock entry for the dish", three, {}, {stock(102, 5)}, 0, true},
      {"more stock than needed", three, {}, {stock(101, 9)}, 3, false},
      {"other dishes' selections do not count",
       three,
       {waiting(7, 102, QStringLiteral("Bún chả"), 4)},
       {stock(101, 3), stock(102, 4)},
       3,
       false},
      {"overdrawn stock gives 0, never less",
       three,
       {waiting(8, 101, QStringLiteral("Phở bò tái"), 5)},
       {stock(101, 2)},
       0,
       true},
      {"nothing left to return needs nothing", allCancelled, {}, {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FinishNotifier::availableQuantity(c.line, c.selected, c.stock), c.available);
    EXPECT_EQ(FinishNotifier::isShort(c.line, c.selected, c.stock), c.isShort);
  }
}

TEST_F(FinishTest, SelectingALineTogglesItWithItsSelectionRecord) {
  // Quantity 3 with 1 cancelled, so its selection record carries 2 portions and the line id 11.
  LineItemModel pho = waiting(11, 101, QStringLiteral("Phở bò tái"), 3);
  pho.quantityCancel = 1;
  const LineItemModel squid = waiting(12, 108, QStringLiteral("Mực chiên giòn"));
  // An error is set first to show that a tap resets the event to normal.
  holder().updateEvent(FinishEvent::error);

  holder().onSelectLineItem(pho);
  EXPECT_EQ(state().event, FinishEvent::normal) << "a tap starts with normal, so a repeated error is seen";
  holder().onSelectLineItem(squid);
  EXPECT_EQ(state().lineItemSelects, (QList<LineItemModel>{pho, squid}));
  EXPECT_EQ(state().kitchenDones, (QList<KitchenDoneModel>{{101, QStringLiteral("Phở bò tái"), 2, 11},
                                                           {108, QStringLiteral("Mực chiên giòn"), 1, 12}}));

  holder().onSelectLineItem(pho);
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{squid});
  EXPECT_EQ(state().kitchenDones, (QList<KitchenDoneModel>{{108, QStringLiteral("Mực chiên giòn"), 1, 12}}));

  holder().updateEvent(FinishEvent::error);
  // The second argument marks a call from a list selection, which leaves the event alone.
  holder().onSelectLineItem(pho, true);
  EXPECT_EQ(state().event, FinishEvent::error) << "a list selection publishes normal once itself";
}

TEST_F(FinishTest, ABoxSelectsFirstComeFirstServedWhatTheStockCovers) {
  // Needs 3, 1 and 1 of one dish with 2 in stock, and a dish without any stock.
  const QList<LineItemModel> box{
      waiting(1, 101, QStringLiteral("Phở bò tái"), 3), waiting(2, 101, QStringLiteral("Phở bò tái"), 1),
      waiting(3, 101, QStringLiteral("Phở bò tái"), 1), waiting(4, 102, QStringLiteral("Bún chả Hà Nội"), 1)};
  const QList<KitchenDoneModel> stock{FinishTest::stock(101, 2)};
  holder().updateEvent(FinishEvent::otherError);

  holder().onSelectLineItemByList(box, stock);
  EXPECT_EQ(state().event, FinishEvent::normal);
  EXPECT_EQ(state().lineItemSelects, (QList<LineItemModel>{box[1], box[2]}));
  EXPECT_EQ(ids(state().lineItemSelects), (QList<qint64>{2, 3}));
  QList<qint64> recordIds;
  for (const auto& r : state().kitchenDones) recordIds << *r.forLineItemId;
  EXPECT_EQ(recordIds, (QList<qint64>{2, 3}));

  // A later, smaller line still fits when an earlier one does not.
  holder()._resetSelect();
  const QList<LineItemModel> bigFirst{waiting(5, 101, QStringLiteral("Phở bò tái"), 2),
                                      waiting(6, 101, QStringLiteral("Phở bò tái"), 3),
                                      waiting(7, 101, QStringLiteral("Phở bò tái"), 1)};
  holder().onSelectLineItemByList(bigFirst, {FinishTest::stock(101, 3)});
  EXPECT_EQ(ids(state().lineItemSelects), (QList<qint64>{5, 7}));
}

TEST_F(FinishTest, ABoxWithASelectedLineDeselectsItsLinesAndSelectsNothing) {
  const QList<LineItemModel> table{waiting(1, 101, QStringLiteral("Phở bò tái")),
                                   waiting(2, 108, QStringLiteral("Mực chiên giòn")),
                                   waiting(3, 110, QStringLiteral("Rau muống xào tỏi"))};
  const LineItemModel otherTable = waiting(9, 101, QStringLiteral("Phở bò tái"));
  const QList<KitchenDoneModel> stock{FinishTest::stock(101, 5), FinishTest::stock(108, 5), FinishTest::stock(110, 5)};
  // One line of the box is selected, so the next box tap only deselects; the other table's line is
  // untouched.
  holder().onSelectLineItem(table[1]);
  holder().onSelectLineItem(otherTable);

  holder().onSelectLineItemByList(table, stock);
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{otherTable});
  ASSERT_EQ(state().kitchenDones.size(), 1);
  EXPECT_EQ(state().kitchenDones[0].forLineItemId, 9);

  holder().onSelectLineItemByList(table, stock);
  EXPECT_EQ(ids(state().lineItemSelects), (QList<qint64>{9, 1, 2, 3})) << "nothing selected now: the box selects";
}

TEST_F(FinishTest, ViewChangesKeepTheSelection) {
  holder().onSelectLineItem(waiting(1, 101, QStringLiteral("Phở bò tái")));
  holder().changeTypeView(FinishViewType::dish);
  EXPECT_EQ(state().lineItemSelects.size(), 1);
  EXPECT_EQ(state().kitchenDones.size(), 1);
}

TEST_F(FinishTest, KeptIdsAppendAndAnEmptyListClearsThem) {
  // Ids are appended without removing duplicates.
  holder().insertKeepIdItemFinish({5, 6});
  holder().insertKeepIdItemFinish({5});
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{5, 6, 5}));
  holder().insertKeepIdItemFinish({});
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
}

TEST_F(FinishTest, ElapsedSecondsHaveThreeSignificantDigits) {
  // Milliseconds become seconds with three significant digits. For example, 7 gives 0.00700, 99960
  // rounds 99.96 to 100, and 999600 rounds 999.6 to 1.00e+3.
  const std::pair<qint64, QString> cases[] = {
      {500, "0.500"}, {12340, "12.3"}, {0, "0.00"},     {7, "0.00700"},
      {1000, "1.00"}, {99960, "100"},  {123456, "123"}, {999600, "1.00e+3"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(FinishNotifier::formatElapsed(ms), text) << ms;
}

TEST_F(FinishTest, LeavingThePageDropsTheHolderAndItsState) {
  ProviderContainer own;
  auto page = std::make_unique<QObject>();
  own.watch(finishProvider, page.get(), [](const FinishState&) {});
  FinishNotifier& first = own.notifier(finishProvider);
  first.changeTypeView(FinishViewType::waiting);
  first.changePrinterLocation(QStringLiteral("Máy in bếp nóng"));
  first.onSelectLineItem(waiting(1, 101, QStringLiteral("Phở bò tái")));

  // Destroying the only watcher's owner disposes the holder.
  page.reset();
  EXPECT_FALSE(own.exists(finishProvider));
  // Runs deferred deletions so the old holder is gone before a new watch creates one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  auto again = std::make_unique<QObject>();
  own.watch(finishProvider, again.get(), [](const FinishState&) {});
  EXPECT_EQ(own.notifier(finishProvider).state(), FinishState{});
}

// ---- Following the order data set ----------------------------------------------------------

namespace {

// Table 1: a hot-kitchen soup, a grilled dish whose printer has no name, rice whose printer has
// no port, a new drink (not waiting yet), a combo with one cold-kitchen part cooking and one new
// part, a stir-fry whose printer has no address, and a second soup on another hot-kitchen port.
QList<OrderTimeModel> firstAnswer() {
  const auto t1 = FinishTest::table(1, QStringLiteral("Bàn 1"));
  LineItemModel combo = FinishTest::waiting(20, 501, QStringLiteral("Combo Hà Nội 2 người"), 1, 2);
  LineItemModel rolls =
      FinishTest::waiting(21, 201, QStringLiteral("Gỏi cuốn"), 2, 3,
                          FinishTest::kitchen(QStringLiteral("Bếp lạnh"), 9101), QStringLiteral("Khai vị"));
  rolls.parentId = 20;
  LineItemModel tea =
      FinishTest::waiting(22, 302, QStringLiteral("Trà đá"), 2, 1,
                          FinishTest::kitchen(QStringLiteral("Quầy bar"), 9102), QStringLiteral("Đồ uống"));
  tea.parentId = 20;
  combo.comboItems = {rolls, tea};
  // Only lines at status 2 to 4 wait, so the beer and the combo's tea, both at status 1, give
  // neither location nor category.
  return {FinishTest::orderCall(
      1501, t1,
      {FinishTest::waiting(11, 101, QStringLiteral("Phở bò tái"), 1, 2, FinishTest::kitchen(QStringLiteral("Bếp nóng")),
                           QStringLiteral("Món nước")),
       FinishTest::waiting(12, 104, QStringLiteral("Gà nướng"), 1, 3, FinishTest::kitchen(QString()),
                           QStringLiteral("Món nướng")),
       FinishTest::waiting(13, 113, QStringLiteral("Cơm trắng"), 2, 4,
                           FinishTest::kitchen(QStringLiteral("Bếp cơm"), -1)),
       FinishTest::waiting(14, 307, QStringLiteral("Bia Hà Nội"), 1, 1, FinishTest::kitchen(QStringLiteral("Quầy bar")),
                           QStringLiteral("Bia")),
       combo,
       FinishTest::waiting(15, 110, QStringLiteral("Rau muống"), 1, 3,
                           FinishTest::kitchen(QStringLiteral("Bếp xào"), 9103, QString()), QStringLiteral("Món xào")),
       FinishTest::waiting(16, 109, QStringLiteral("Canh chua"), 1, 2,
                           FinishTest::kitchen(QStringLiteral("Bếp nóng"), 9109), QStringLiteral("Món nước"))})};
}

}  // namespace

TEST_F(FinishTest, DataValuesNameTheLocationsAndCategoriesOfTheWaitingLines) {
  serveOrders(firstAnswer());
  reloadOrders();
  holder().listenDataChange();
  // Registration does not replay the current value, so only the next reload derives anything.
  EXPECT_TRUE(state().printerLocations.isEmpty()) << "the value present at registration is not replayed";

  reloadOrders();
  // A location needs a waiting line whose printer has a name, a port and an address. This rules
  // out the grilled dish, the rice and the stir-fry, and the second soup's location is not
  // repeated.
  EXPECT_EQ(state().printerLocations, (QStringList{"Tất cả", "Bếp nóng", "Bếp lạnh"}));
  // Categories come from waiting lines with a non-empty category whatever their printer; the rice
  // has none.
  EXPECT_EQ(state().categories, (QStringList{"Tất cả", "Món nước", "Món nướng", "Khai vị", "Món xào"}));
  EXPECT_EQ(state().filterCategory, QStringLiteral("Tất cả"));
}

TEST_F(FinishTest, DataValuesPruneChangedLinesAndResetAVanishedLocation) {
  serveOrders(firstAnswer());
  const OrderTimeResponse first = reloadOrders();
  holder().listenDataChange();
  reloadOrders();
  holder().changePrinterLocation(QStringLiteral("Bếp lạnh"));
  const LineItemModel pho = delivered(first, 11);
  const LineItemModel chicken = delivered(first, 12);
  const LineItemModel rolls = delivered(first, 21);
  for (const auto& l : {pho, chicken, rolls}) holder().onSelectLineItem(l);
  ASSERT_EQ(state().lineItemSelects.size(), 3);

  // The soup lost a portion to a cancel and the combo was returned elsewhere.
  QList<OrderTimeModel> second = firstAnswer();
  // The cancelled portion makes pho a changed line. Index 4 is the combo, so its part, the rolls,
  // vanishes.
  second[0].items[0].quantityCancel = 1;
  second[0].items.removeAt(4);
  serveOrders(second);
  reloadOrders();

  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{chicken});
  ASSERT_EQ(state().kitchenDones.size(), 1);
  EXPECT_EQ(state().kitchenDones[0].forLineItemId, 12);
  EXPECT_EQ(state().printerLocations, (QStringList{"Tất cả", "Bếp nóng"}));
  EXPECT_EQ(state().filterPrinterLocation, QStringLiteral("Tất cả")) << "the chosen location is gone";

  // Changing the location cleared the selection, so chicken is selected again.
  holder().changePrinterLocation(QStringLiteral("Bếp nóng"));
  holder().onSelectLineItem(chicken);
  reloadOrders();
  EXPECT_EQ(state().filterPrinterLocation, QStringLiteral("Bếp nóng")) << "a location still there stays";
  EXPECT_EQ(state().lineItemSelects, QList<LineItemModel>{chicken});
}

TEST_F(FinishTest, ErrorsAndDataEndTheLoadingPlaceholderAndTheKeptIds) {
  serveOrders(firstAnswer());
  reloadOrders();
  holder().listenDataChange();
  reloadOrders();
  const QStringList locations = state().printerLocations;
  holder().onSelectLineItem(waiting(99, 101, QStringLiteral("Phở bò tái")));

  holder().setShowLoadingData(true);
  holder().insertKeepIdItemFinish({11, 12});
  // The failed query must end the loading placeholder and clear the kept ids, without deriving or
  // pruning anything.
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  container->refresh(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isShowLoadingData; }, 5000));
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
  EXPECT_EQ(state().printerLocations, locations) << "an error derives nothing";
  EXPECT_EQ(state().lineItemSelects.size(), 1) << "an error prunes nothing";

  holder().setShowLoadingData(true);
  holder().insertKeepIdItemFinish({13});
  serveOrders(firstAnswer());
  reloadOrders();
  EXPECT_FALSE(state().isShowLoadingData);
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
  EXPECT_TRUE(state().lineItemSelects.isEmpty()) << "line 99 no longer waits";
}
