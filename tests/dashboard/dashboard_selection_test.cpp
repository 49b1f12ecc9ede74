/*
 * Exercises the selection rules and small setters of the dashboard holder through the
 * DashboardTest fixture, where holder() is the DashboardNotifier and state() is its current
 * DashboardState. Most tests drive the holder with taps and compare either the whole state or
 * single fields against values built by hand. Plain lines toggle by whole-record equality, combos
 * toggle their status-1 parts, and dish taps add or remove whole dishes together with
 * dishIdsSelected. Follow mode, checkPrintOnly and kept ids each get their own test. The last two
 * tests cover the holder's lifetime under a watching page object and its listener on order-time
 * loads answered by the fixture's fake server.
 */
#include "dashboard_fixture.h"

#include <functional>

using namespace qzx;

namespace {

// A combo line with its parts; the parts carry the combo's id as their parent.
LineItemModel combo(qint64 id, qint64 itemId, const QList<qint64>& partStatuses) {
  // The combo record takes id and itemId, and part i gets id id+1+i and item id 100+i. For
  // example, combo(50, 501, {1, 1, 2}) builds parts 51, 52 and 53 with item ids 100, 101 and 102
  // and statuses 1, 1 and 2.
  LineItemModel c = DashboardTest::line(id, itemId, QStringLiteral("Combo Hà Nội 2 người"));
  for (qsizetype i = 0; i < partStatuses.size(); ++i) {
    LineItemModel part =
        DashboardTest::line(id + 1 + i, 100 + i, QStringLiteral("Phần %1").arg(i + 1), {}, partStatuses[i]);
    // parentId is what ties each part back to its combo record.
    part.parentId = id;
    c.comboItems << part;
  }
  return c;
}

}  // namespace

// A fresh holder must equal a default-constructed state. Only the start and end of the text form
// are pinned, because that text is what the failure messages below print.
TEST_F(DashboardTest, StartsEmptyAndWritesItsTextFormInFieldOrder) {
  EXPECT_EQ(state(), DashboardState{});
  EXPECT_TRUE(state().toString().startsWith(
      QStringLiteral("DashboardState(event: DashboardEvent.normal, itemSelecting: [], dishIdsSelected: [], "
                     "viewType: DashboardViewType.orderTime, errorMessage: , overview: false, infoMessage: , "
                     "pageState: DashboardPageState.normal, orderTimes: [], ")))
      << state().toString().toStdString();
  EXPECT_TRUE(state().toString().endsWith(QStringLiteral("isRetry: false, keepIdItemFinish: [])")));
}

// Table-driven: each case names a setter, calls it, and describes the single field it may change.
TEST_F(DashboardTest, EachSetterChangesOnlyItsField) {
  struct Case {
    const char* name;
    std::function<void(DashboardNotifier&)> call;
    std::function<void(DashboardState&)> expected;
  };
  const Case cases[] = {
      {"updateEvent", [](DashboardNotifier& n) { n.updateEvent(DashboardEvent::confirmCancelError); },
       [](DashboardState& s) { s.event = DashboardEvent::confirmCancelError; }},
      {"setRetry", [](DashboardNotifier& n) { n.setRetry(true); }, [](DashboardState& s) { s.isRetry = true; }},
      {"changeViewType", [](DashboardNotifier& n) { n.changeViewType(DashboardViewType::requestCancel); },
       [](DashboardState& s) { s.viewType = DashboardViewType::requestCancel; }},
      {"changeViewByOrderTimeType",
       [](DashboardNotifier& n) { n.changeViewByOrderTimeType(LayoutViewListType::customGridView); },
       [](DashboardState& s) { s.viewByOrderTimeType = LayoutViewListType::customGridView; }},
      {"changeViewByTableType",
       [](DashboardNotifier& n) { n.changeViewByTableType(LayoutViewListType::customGridView); },
       [](DashboardState& s) { s.viewByTableType = LayoutViewListType::customGridView; }},
      {"changeViewDishCancel", [](DashboardNotifier& n) { n.changeViewDishCancel(LayoutViewListType::customGridView); },
       [](DashboardState& s) { s.viewDishCancel = LayoutViewListType::customGridView; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A selected line is in place before each call, so a setter that also touched the selection
    // would fail the whole-state comparison.
    holder().updateItemSelectByOnly(line(1, 101, QStringLiteral("Phở bò tái")));
    // The expected state is copied from the state just before the call and changes only in the
    // case's field.
    DashboardState expected = state();
    c.expected(expected);
    c.call(holder());
    EXPECT_EQ(state(), expected) << state().toString().toStdString();
    // Clears the selection so that each case starts from the same state.
    holder().resetSelect();
  }
}

// Plain lines match by whole-record equality, so a reloaded copy with another status counts as a
// different line.
TEST_F(DashboardTest, PlainLinesToggleByValueOfTheWholeRecord) {
  const LineItemModel held = line(1, 101, QStringLiteral("Phở bò tái"));
  LineItemModel reloaded = held;  // the same line after a reload brought a new status
  reloaded.status = 2;

  holder().updateItemSelectByOnly(held);
  holder().updateItemSelectByOnly(reloaded);
  // Both records stay selected, in tap order.
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{held, reloaded}))
      << "a changed record is not the held copy, which stays selected";

  // Tapping the held copy removes only that copy and leaves the reloaded one.
  holder().updateItemSelectByOnly(held);
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{reloaded});
}

TEST_F(DashboardTest, ComboLinesToggleTheirNewParts) {
  // Parts 51 and 52 have status 1 and part 53 has status 2, so only the first two parts can be
  // selected.
  const LineItemModel c = combo(50, 501, {1, 1, 2});
  const LineItemModel& first = c.comboItems[0];
  const LineItemModel& second = c.comboItems[1];

  // A combo tap adds its status-1 parts, not the combo record.
  holder().updateItemSelectByOnly(c);
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{first, second}))
      << "only the parts with status 1, never the combo line itself";

  // With both parts selected, the same tap removes both.
  holder().updateItemSelectByOnly(c);
  EXPECT_TRUE(state().itemSelecting.isEmpty());

  // One part chosen in the per-dish view: tapping the combo removes it, even as an older copy.
  LineItemModel olderCopy = first;
  // The copy differs from the part only in its notes, so whole-record equality would not match it.
  olderCopy.notes = QStringLiteral("Ít hành");
  const LineItemModel other = line(9, 777, QStringLiteral("Trà đá"));
  // Dish 100 is marked, and the older copy enters the selection.
  holder().updateItemSelectByDish(first.itemId, {olderCopy});
  holder().updateItemSelectByOnly(other);
  // The combo tap removes the older copy, so combo parts are not matched the way plain lines are.
  holder().updateItemSelectByOnly(c);
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{other});
  // Dish 100 stays marked, because only the combo's own item id, 501, is dropped and 501 was never
  // marked.
  EXPECT_EQ(state().dishIdsSelected, QList<qint64>{first.itemId})
      << "only the combo's own dish id leaves the dish selection";

  // With no part selected, the tap appends both new parts after the line already held.
  holder().updateItemSelectByOnly(c);
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{other, first, second}));
}

TEST_F(DashboardTest, AComboWithoutNewPartsOnlyLosesItsDishId) {
  // None of the parts has status 1, so the tap has no part to add or remove.
  const LineItemModel c = combo(60, 503, {2, 3, 4});
  // Marks dish 503 without adding any line.
  holder().updateItemSelectByDish(503, {});
  holder().updateItemSelectByOnly(line(1, 101, QStringLiteral("Phở bò tái")));
  const QList<LineItemModel> before = state().itemSelecting;

  // The selection stays unchanged, yet the combo's item id 503 leaves dishIdsSelected.
  holder().updateItemSelectByOnly(c);
  EXPECT_EQ(state().itemSelecting, before);
  EXPECT_TRUE(state().dishIdsSelected.isEmpty());
}

// Order-call and table taps act as one per-line toggle for each line they carry, not as
// all-or-nothing.
TEST_F(DashboardTest, OrderCallAndTableTapsToggleEachLineOnItsOwn) {
  const QList<LineItemModel> lines{line(1, 101, QStringLiteral("Phở bò tái")),
                                   line(2, 108, QStringLiteral("Mực chiên giòn")),
                                   line(3, 307, QStringLiteral("Bia Hà Nội"))};
  const std::function<void(DashboardNotifier&, const QList<LineItemModel>&)> taps[] = {
      [](DashboardNotifier& n, const QList<LineItemModel>& l) { n.updateItemsSelectByOrder(l); },
      [](DashboardNotifier& n, const QList<LineItemModel>& l) { n.updateItemSelectByTable(l); },
  };
  for (const auto& tap : taps) {
    holder().resetSelect();
    holder().updateItemSelectByOnly(lines[0]);
    holder().updateItemSelectByOnly(lines[1]);
    tap(holder(), lines);
    EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{lines[2]});
    // The same tap reverses every line again.
    tap(holder(), lines);
    EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{lines[0], lines[1]}));
  }
}

TEST_F(DashboardTest, DishBoxesSelectAndDeselectWholeDishes) {
  const LineItemModel a = line(1, 101, QStringLiteral("Phở bò tái"));
  const LineItemModel b = line(2, 101, QStringLiteral("Phở bò tái"));
  // Same item id 101 but a line that is not in the dish list passed below.
  const LineItemModel elsewhere = line(3, 101, QStringLiteral("Phở bò tái"));  // picked in the per-table view
  const LineItemModel otherDish = line(4, 108, QStringLiteral("Mực chiên giòn"));

  // The dish tap selects the given lines and marks item 101.
  holder().updateItemSelectByDish(101, {a, b});
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{a, b}));
  EXPECT_EQ(state().dishIdsSelected, QList<qint64>{101});

  // Removing one line of the dish also removes the dish mark.
  holder().updateItemSelectByOnly(a);
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{b});
  EXPECT_TRUE(state().dishIdsSelected.isEmpty()) << "the dish no longer counts as selected whole";

  // The dish is unmarked, so the tap selects again. The result is a then b, and b is not
  // duplicated.
  holder().updateItemSelectByDish(101, {a, b});
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{a, b})) << "appended without duplicates";

  holder().resetSelect();
  holder().updateItemSelectByOnly(elsewhere);
  holder().updateItemSelectByOnly(otherDish);
  // The dish is unmarked, so the tap appends a and b and leaves the other line of item 101 where
  // it was.
  holder().updateItemSelectByDish(101, {a, b});
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{elsewhere, otherDish, a, b}));
  // The dish is marked now, so the tap removes every selected line with item 101, including the
  // one that was not in the list.
  holder().updateItemSelectByDish(101, {a, b});
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{otherDish}) << "every line of the dish leaves";
  EXPECT_TRUE(state().dishIdsSelected.isEmpty());
}

TEST_F(DashboardTest, FollowModeEmptiesTheLinesButKeepsDishMarks) {
  holder().updateItemSelectByDish(101, {line(1, 101, QStringLiteral("Phở bò tái"))});
  // Turning follow mode on empties the lines but not the dish marks.
  holder().changeOverview();
  EXPECT_TRUE(state().overview);
  EXPECT_TRUE(state().itemSelecting.isEmpty());
  EXPECT_EQ(state().dishIdsSelected, QList<qint64>{101});

  // This line is selected while follow mode is on.
  holder().updateItemSelectByOnly(line(2, 108, QStringLiteral("Mực chiên giòn")));
  // Turning follow mode off keeps what was selected meanwhile.
  holder().changeOverview();
  EXPECT_FALSE(state().overview);
  EXPECT_EQ(state().itemSelecting.size(), 1) << "switching follow mode off keeps the selection";
}

TEST_F(DashboardTest, CheckPrintOnlyDropsOneLineAndNothingElse) {
  const LineItemModel a = line(1, 101, QStringLiteral("Phở bò tái"));
  const LineItemModel b = line(2, 108, QStringLiteral("Mực chiên giòn"));
  // Marks dish 101 through a, so the test can show the mark outlives a's removal below.
  holder().updateItemSelectByDish(101, {a});
  holder().updateItemSelectByOnly(b);
  // A non-default event, so a reset of other fields would show in the comparison.
  holder().updateEvent(DashboardEvent::confirmCancelSuccess);
  DashboardState expected = state();
  expected.itemSelecting = {b};

  // Only a leaves, and dishIdsSelected keeps 101, unlike the single-line toggle, which drops the
  // mark.
  holder().checkPrintOnly(a);
  EXPECT_EQ(state(), expected);
  // A line that is not selected changes nothing.
  holder().checkPrintOnly(line(5, 110, QStringLiteral("Rau muống xào tỏi")));
  EXPECT_EQ(state(), expected);
}

TEST_F(DashboardTest, KeptIdsAppendWithRepeatsAndAnEmptyListClearsThem) {
  holder().insertKeepIdItemFinish({5, 6});
  // Ids are appended as given, with no check for repeats.
  holder().insertKeepIdItemFinish({6});
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{5, 6, 6}));
  // An empty list clears the kept ids rather than appending nothing.
  holder().insertKeepIdItemFinish({});
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
}

TEST_F(DashboardTest, LeavingThePageDropsTheHolderAndItsState) {
  // Uses its own container so the fixture's holder is not involved.
  ProviderContainer own;
  auto page = std::make_unique<QObject>();
  // The page object owns the watch, so the holder lives only while the page does.
  own.watch(dashboardProvider, page.get(), [](const DashboardState&) {});
  DashboardNotifier* first = &own.notifier(dashboardProvider);
  first->changeViewType(DashboardViewType::table);
  first->changeOverview();
  first->insertKeepIdItemFinish({7});
  // The holder must still be alive while its page watches it.
  EXPECT_FALSE(first->isDisposed());

  // Destroying the owner drops the provider from the container.
  page.reset();
  EXPECT_FALSE(own.exists(dashboardProvider));
  // Runs the objects queued with deleteLater before the provider is watched again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  auto again = std::make_unique<QObject>();
  own.watch(dashboardProvider, again.get(), [](const DashboardState&) {});
  // The new holder starts from the default state, with none of the changes made above.
  EXPECT_EQ(own.notifier(dashboardProvider).state(), DashboardState{});
}

TEST_F(DashboardTest, DataListenerEndsRetryAndKeptIdsOnLaterValuesAndErrorsOnly) {
  serveOrders({});
  // Loads the empty order list once, so a value already exists before the listener registers.
  loadOrders();
  holder().setRetry(true);
  holder().insertKeepIdItemFinish({7001, 7002});
  // The listener sees only values that come after this call.
  holder().listenDataChange();
  EXPECT_TRUE(state().isRetry) << "the value present at registration is not replayed";
  EXPECT_EQ(state().keepIdItemFinish, (QList<qint64>{7001, 7002}));

  // The next order-time request is held open, so the load stays pending.
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::never());
  container->refresh(orderTimeForDashboardAndFinishProvider);
  // Waits up to five seconds for the refresh to reach the server.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server->heldCount() == 1; }, 5000));
  EXPECT_TRUE(state().isRetry) << "loading changes nothing";
  EXPECT_EQ(state().keepIdItemFinish.size(), 2);
  // Answering the held request gives the provider a new value, which ends the retry and clears the
  // kept ids.
  server->answerHeld(FakeAnswer::json(DemoData::orderTimeAnswer(DateTime::now())));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isRetry; }, 5000));
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());

  holder().setRetry(true);
  holder().insertKeepIdItemFinish({7003});
  // A 500 answer makes the next refresh end in an error.
  server->setAnswer("GET", "/v1/order-time", FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  container->refresh(orderTimeForDashboardAndFinishProvider);
  // The error clears isRetry and the kept ids just as a value does.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isRetry; }, 5000)) << "an error ends the retry too";
  EXPECT_TRUE(state().keepIdItemFinish.isEmpty());
  EXPECT_TRUE(container->read(orderTimeForDashboardAndFinishProvider).hasError());
}
