// What the four views of the overview show for the demo restaurant: which order calls, dishes and
// tables, in which order, with which lines, notes, chips, delay colours and cancel requests, in
// both modes; the clock moving a header across the wished serving time; the layouts.

#include "dashboard_page_fixture.h"

#include "features/pages/dashboard/view_by_dish_widget.h"
#include "features/pages/dashboard/view_by_order_time_widget.h"
#include "features/pages/dashboard/view_by_table_widget.h"
#include "features/pages/dashboard/view_request_cancel_widget.h"
#include "features/pages/dashboard/request_cancel_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/note_order_time_widget.h"

using namespace dashboard_page_test;

namespace {

// Checks what each view of the overview draws from the demo data the fixture serves, by reading
// both the views' model lists (boxes(), dishes()) and the visible widgets found by object name and
// key property. Tests that need other data rewrite orders before openPage, since the fixture's
// handler serves that object on each request; one test changes it mid-test and calls reload().
// Some tests move the fixture's clock and call updateCurrentTime to redraw delays. fillOf and
// labelTexts turn widgets into comparable values, and kLate and kOnTime are the opaque tints
// expected on headers and sections at 15 % opacity.
const QRgb kLate = 0xFFD32F2F;
const QRgb kOnTime = 0xFF388E3C;

// Keeps only visible labels with that object name, in findChildren order, so labels in hidden
// parts do not count and the result compares as an ordered list.
QStringList labelTexts(const QWidget* root, const QString& name) {
  QStringList out;
  for (auto* label : root->findChildren<QLabel*>(name))
    if (label->isVisible()) out << label->text();
  return out;
}

// The fill of a header or section: its colour without the opacity, and the opacity.
std::pair<QRgb, int> fillOf(QWidget* w) {
  // A widget that is neither DashboardTapArea nor DashboardFill leaves c as a default QColor. The
  // alpha bits are forced to 0xFF so only the hue is compared, and the opacity becomes a
  // percentage: an alphaF of 0.15 gives qRound(15.0) = 15.
  QColor c;
  if (auto* tap = qobject_cast<DashboardTapArea*>(w)) c = tap->fill();
  if (auto* band = qobject_cast<DashboardFill*>(w)) c = band->fill();
  return {c.rgb() | 0xFF000000, qRound(c.alphaF() * 100)};
}

TEST_F(DashboardPageTest, TheOrderCallViewShowsEachCallsNewDishesOldestFirst) {
  openPage();
  auto* view = qobject_cast<ViewByOrderTimeWidget*>(page()->view());
  ASSERT_NE(view, nullptr) << "the page opens on the order-call view";
  QList<qint64> calls;
  // boxes() is the view's model list and covers every call shown, including calls whose boxes are
  // not built.
  for (const auto& c : view->boxes()) calls << c.id;
  // Only calls with new lines; calls holding only cancel lines and calls whose lines are all under
  // way are left out.
  EXPECT_EQ(calls, (QList<qint64>{1512, 1503, 1505, 1511, 1502, 1509, 1515}));
  // visibleBoxes sorts by position on the page, so with boxes 300 wide the first four of the model
  // order are what fit beside the rail.
  EXPECT_EQ(visibleBoxes(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId"), (QList<qint64>{1512, 1503, 1505, 1511}))
      << "boxes of 300 side by side";
  EXPECT_EQ(view->area()->builtIndexes(), (QList<int>{0, 1, 2, 3})) << "only the boxes in view are built";

  // The birthday table: header, note, lines, the request row of the greens.
  QWidget* birthday = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1505);
  ASSERT_NE(birthday, nullptr);
  EXPECT_EQ(birthday->width(), 300);
  // The header clock shows the call's creation time, 16 minutes (16 × 60,000,000 µs) before the
  // fixed clock, formatted with the same clockText the page uses.
  EXPECT_EQ(labelTexts(birthday, QStringLiteral("orderTimeClock")),
            QStringList{dashboard_look::clockText(clock.addMicroseconds(-16 * 60'000'000LL))});
  EXPECT_EQ(labelTexts(birthday, QStringLiteral("tableName")), QStringList{QStringLiteral("3")});
  EXPECT_EQ(birthday->findChild<FitTextLine*>(QStringLiteral("waiterName"))->text(), QStringLiteral("Trần Thị Mai"));
  EXPECT_EQ(labelTexts(birthday, QStringLiteral("timesOrder")), QStringList{QStringLiteral("#1")});
  EXPECT_EQ(birthday->findChild<NoteOrderTimeWidget*>()->note(), QStringLiteral("Sinh nhật, mang bánh ra sau"));
  EXPECT_EQ(labelTexts(birthday, QStringLiteral("lineName")),
            (QStringList{QStringLiteral("Lẩu thái hải sản"), QStringLiteral("Rau muống xào tỏi"), QStringLiteral("Bia Hà Nội"),
                         QStringLiteral("Cơm trắng")}));
  EXPECT_EQ(labelTexts(birthday, QStringLiteral("noteForItem")), QStringList{QStringLiteral("Ít cay")});
  EXPECT_EQ(labelTexts(birthday, QStringLiteral("requestCancelTitle")), QStringList{QStringLiteral("Yêu cầu huỷ (-2)")})
      << "the waiter's request sits under the greens";
  EXPECT_TRUE(labelTexts(birthday, QStringLiteral("requestCancelNote")).isEmpty())
      << "the request's order call has no note";
  // The greens are looked up by the line id the page holds, then checked for the pending request
  // that frames the row.
  const LineFoodWidget* greens = lineWidget(lineOf(1505, 110).id);
  ASSERT_NE(greens, nullptr);
  EXPECT_TRUE(greens->hasPendingRequests()) << "framed in red";
  // The delay chip counts wished minus elapsed minutes: 15 wished minus 16 elapsed gives -1p for
  // the birthday call.
  EXPECT_EQ(birthday->findChild<BoxTimeDelayWidget*>()->text(), QStringLiteral("-1p"));

  // Delay tints: red past the 15 wished minutes, green before, at 15 %.
  EXPECT_EQ(fillOf(birthday->findChild<QWidget*>(QStringLiteral("orderTimeHeader"))), std::pair(kLate, 15));
  QWidget* grilled = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1511);
  ASSERT_NE(grilled, nullptr);
  EXPECT_EQ(fillOf(grilled->findChild<QWidget*>(QStringLiteral("orderTimeHeader"))), std::pair(kOnTime, 15));
  EXPECT_EQ(grilled->findChild<BoxTimeDelayWidget*>()->text(), QStringLiteral("11p"));
  saveScreenshot(&frame(), QStringLiteral("dashboard_view_order_time"));

  // Further right: a combo whose three parts are new shows them under it; no marks in this mode.
  view->area()->scrollModel()->setValue(view->area()->scrollModel()->maximum());
  settle();
  const LineFoodWidget* combo = lineWidget(lineOf(1509, 502).id);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->childRows().size(), 3);
  // In normal mode no row carries a mark, the combo included, even though its parts are shown
  // under it.
  EXPECT_EQ(combo->mark(), LineFoodWidget::Mark::none);
  EXPECT_EQ(visibleBoxes(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId").last(), 1515);
}

TEST_F(DashboardPageTest, FollowModeShowsEveryStatusWithItsIconAndCombosWithAllTheirParts) {
  // The VIP table's hotpot combo gets one new part (the hotpot itself) beside its two under way.
  for (Json& c : orders["data"])
    if (c["id"] == 1512) c["line_items"][0]["combo_items"][0]["status"] = 1;
  openPage();
  // This test switches follow mode with the rail's followCard; the selection tests use its check
  // box. Both set state().overview.
  click(page()->rail()->followCard());
  settle();
  ASSERT_TRUE(state().overview);
  ASSERT_TRUE(page()->followNotice()->isVisible());
  const auto* noticeText = page()->followNotice()->findChild<QLabel*>(QStringLiteral("followNotice"));
  ASSERT_NE(noticeText, nullptr);
  EXPECT_EQ(noticeText->text(), QStringLiteral("Đang ở chế độ theo dõi, tắt đi để sử dụng các chức năng khác."));
  auto* view = qobject_cast<ViewByOrderTimeWidget*>(page()->view());
  QList<qint64> calls;
  for (const auto& c : view->boxes()) calls << c.id;
  // Every call with a line that is not a cancel request, oldest first (1510 and 1511 share a time).
  ASSERT_EQ(calls.size(), 12);
  EXPECT_EQ(calls.mid(0, 7), (QList<qint64>{1508, 1501, 1512, 1503, 1514, 1505, 1507}));
  EXPECT_EQ(QSet<qint64>(calls.begin() + 7, calls.begin() + 9), (QSet<qint64>{1510, 1511}));
  EXPECT_EQ(calls.mid(9), (QList<qint64>{1502, 1509, 1515}));
  saveScreenshot(&frame(), QStringLiteral("dashboard_follow_mode"));

  // The cooking shrimp of the VIP table shows with its status icon; the combo with its three parts,
  // each with its own status, and none of its own.
  const LineFoodWidget* shrimp = lineWidget(lineOf(1512, 112).id);
  ASSERT_NE(shrimp, nullptr);
  // The shrimp is not new, yet follow mode shows it with a status mark.
  EXPECT_EQ(shrimp->mark(), LineFoodWidget::Mark::status);
  const LineFoodWidget* hotpot = lineWidget(lineOf(1512, 503).id);
  ASSERT_NE(hotpot, nullptr);
  EXPECT_EQ(hotpot->mark(), LineFoodWidget::Mark::none);
  // The combo's own row has no mark; each of its three parts shows its own status.
  EXPECT_EQ(hotpot->childMarks(), QList<LineFoodWidget::Mark>(3, LineFoodWidget::Mark::status));

  // The per-table view follows too: the VIP table's lines of every status, its cancel lines left out.
  chooseView(DashboardViewType::table);
  QWidget* vip = box(QStringLiteral("BoxTableWidget"), "tableId", 9);
  ASSERT_NE(vip, nullptr);
  EXPECT_EQ(labelTexts(vip, QStringLiteral("lineName")),
            (QStringList{QStringLiteral("Combo Lẩu 4 người"), QStringLiteral("Tôm rang muối"), QStringLiteral("Bánh flan"),
                         QStringLiteral("Chè ba màu")}));
  EXPECT_EQ(labelTexts(vip, QStringLiteral("comboChildName")),
            (QStringList{QStringLiteral("Lẩu thái hải sản"), QStringLiteral("Rau muống xào tỏi"), QStringLiteral("Bia Hà Nội")}));
  // The line count covers the four top-level lines, not the three combo parts listed under the
  // combo.
  EXPECT_EQ(labelTexts(vip, QStringLiteral("tableLineCount")), QStringList{QStringLiteral("4")});
  ASSERT_NE(lineWidget(lineOf(1512, 112).id), nullptr);
  EXPECT_EQ(lineWidget(lineOf(1512, 112).id)->mark(), LineFoodWidget::Mark::status);
  chooseView(DashboardViewType::orderTime);

  // Back: only the new lines again; the hotpot combo, one new part of three, shows that part only.
  click(page()->rail()->followCard());
  settle();
  EXPECT_FALSE(page()->followNotice()->isVisible());
  // The shrimp is not new, so outside follow mode it has no row at all, and lineWidget returns
  // null.
  EXPECT_EQ(lineWidget(lineOf(1512, 112).id), nullptr);
  hotpot = lineWidget(lineOf(1512, 503).id);
  ASSERT_NE(hotpot, nullptr);
  EXPECT_EQ(labelTexts(hotpot, QStringLiteral("comboChildName")), QStringList{QStringLiteral("Lẩu thái hải sản")});
  EXPECT_EQ(hotpot->childRows().size(), 1);
  // The one part row left is the combo's first part, the one set to status 1 above.
  EXPECT_EQ(hotpot->childRows()[0]->property("lineId").toLongLong(), lineOf(1512, 503).comboItems[0].id);
  EXPECT_EQ(hotpot->childMarks(), QList<LineFoodWidget::Mark>{LineFoodWidget::Mark::none});
  EXPECT_EQ(hotpot->mark(), LineFoodWidget::Mark::none);
}

TEST_F(DashboardPageTest, AHeaderTurnsRedTheMinuteAfterTheWishedTimeOnTheFiveSecondClock) {
  // The birthday table ordered 16 minutes before the clock; put the clock at exactly 15.
  clock = clock.addMicroseconds(-60'000'000LL);
  openPage();
  QWidget* birthday = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1505);
  ASSERT_NE(birthday, nullptr);
  QWidget* header = birthday->findChild<QWidget*>(QStringLiteral("orderTimeHeader"));
  EXPECT_EQ(fillOf(header), std::pair(kOnTime, 15)) << "exactly the wished time is still on time";
  EXPECT_EQ(birthday->findChild<BoxTimeDelayWidget*>()->text(), QStringLiteral("0p"));

  // Advancing 59 seconds gives 15 min 59 s elapsed, counted in whole minutes as 15, so the header
  // is still on time.
  clock = clock.addMicroseconds(59'000'000LL);
  // The page gets the time through the clock callback the fixture gave the home holder, so each
  // move of clock is followed by updateCurrentTime.
  homeHolder().updateCurrentTime();
  settle();
  EXPECT_EQ(fillOf(header), std::pair(kOnTime, 15)) << "15 minutes 59 seconds count as 15";

  // One more second reaches 16 whole minutes, one past the wished time: the header takes the late
  // tint and the chip shows -1p.
  clock = clock.addMicroseconds(1'000'000LL);
  homeHolder().updateCurrentTime();
  settle();
  EXPECT_EQ(box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1505), birthday) << "the box stays, only redrawn";
  EXPECT_EQ(fillOf(header), std::pair(kLate, 15));
  EXPECT_EQ(birthday->findChild<BoxTimeDelayWidget*>()->text(), QStringLiteral("-1p"));
}

TEST_F(DashboardPageTest, TheDishViewMergesTheNewLinesByDishWithTheirQuantitiesAndRequests) {
  openPage();
  chooseView(DashboardViewType::dish);
  auto* view = qobject_cast<ViewByDishWidget*>(page()->view());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(page()->filterBar()->isVisible()) << "the dish view has no layout choice";
  QStringList dishes;
  QList<qint64> quantities;
  // dishes().second is the merged list; a missing quantityJoin is recorded as -1 so that it fails
  // the comparison.
  for (const auto& merged : view->dishes().second) {
    dishes << merged.name;
    quantities << merged.quantityJoin.value_or(-1);
  }
  EXPECT_EQ(dishes, (QStringList{QStringLiteral("Bánh flan"), QStringLiteral("Chè ba màu"), QStringLiteral("Cà phê sữa đá"),
                                 QStringLiteral("Lẩu thái hải sản"), QStringLiteral("Rau muống xào tỏi"),
                                 QStringLiteral("Bia Hà Nội"), QStringLiteral("Cơm trắng"), QStringLiteral("Gỏi cuốn tôm thịt"),
                                 QStringLiteral("Nộm đu đủ bò khô"), QStringLiteral("Cá kho tộ"), QStringLiteral("Mực chiên giòn"),
                                 QStringLiteral("Cơm rang dưa bò"), QStringLiteral("Canh chua cá lóc"), QStringLiteral("Trà chanh"),
                                 QStringLiteral("Bánh xèo"), QStringLiteral("Phở bò tái"), QStringLiteral("Trà đá")}));
  // The beer of two tables adds up; the lunch combo's parts count as their own dishes.
  EXPECT_EQ(quantities, (QList<qint64>{4, 2, 2, 1, 2, 7, 4, 3, 1, 1, 1, 2, 2, 2, 2, 1, 1}));

  QWidget* flan = box(QStringLiteral("BoxDishWidget"), "itemId", 401);
  ASSERT_NE(flan, nullptr);
  // The flan's single pending request shows both as a label and as the card's requestCount
  // property.
  EXPECT_EQ(labelTexts(flan, QStringLiteral("dishRequests")), QStringList{QStringLiteral("Có 1 yêu cầu huỷ !!!")});
  EXPECT_EQ(flan->findChild<QWidget*>(QStringLiteral("dishCard"))->property("requestCount").toInt(), 1);
  QWidget* beer = box(QStringLiteral("BoxDishWidget"), "itemId", 307);
  ASSERT_NE(beer, nullptr);
  EXPECT_TRUE(labelTexts(beer, QStringLiteral("dishRequests")).isEmpty())
      << "the unmatched cancel line of the beer is no request of these lines";
  // A dish cell is 125 high in normal mode; follow mode below makes it 185.
  EXPECT_EQ(beer->height(), 125);
  // Cells at most 300 wide: the fewest columns for the width left of the rail.
  EXPECT_EQ(visibleBoxes(QStringLiteral("BoxDishWidget"), "itemId").mid(0, 4), (QList<qint64>{401, 402, 301, 105}));
  EXPECT_LE(flan->width(), 300);
  saveScreenshot(&frame(), QStringLiteral("dashboard_view_dish"));

  // Follow mode: taller cells, one chip per status, still only the new dishes.
  click(page()->rail()->followCard());
  settle();
  beer = box(QStringLiteral("BoxDishWidget"), "itemId", 307);
  ASSERT_NE(beer, nullptr);
  EXPECT_EQ(beer->height(), 185);
  QStringList chips;
  for (auto* chip : beer->findChildren<QWidget*>(QStringLiteral("statusChip")))
    chips << chip->findChild<QLabel*>(QStringLiteral("chipText"))->text() + QString::number(chip->property("status").toInt());
  EXPECT_EQ(chips, QStringList{QStringLiteral("7x 1")});
  // Follow mode still lists the same 17 dishes as normal mode.
  EXPECT_EQ(view->dishes().second.size(), 17);
  saveScreenshot(&frame(), QStringLiteral("dashboard_view_dish_follow"));
}

TEST_F(DashboardPageTest, TheTableViewGathersEachTablesCallsWithTheirLineCount) {
  openPage();
  chooseView(DashboardViewType::table);
  auto* view = qobject_cast<ViewByTableWidget*>(page()->view());
  ASSERT_NE(view, nullptr);
  QStringList tables;
  for (const auto& t : view->boxes()) tables << t.name;
  // Seven tables, in the table view's own order; this is not the order of their names.
  EXPECT_EQ(tables, (QStringList{QStringLiteral("VIP 1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("8"),
                                 QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("Sân vườn")}));
  QWidget* third = box(QStringLiteral("BoxTableWidget"), "tableId", 3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(labelTexts(third, QStringLiteral("tableLineCount")), QStringList{QStringLiteral("4")})
      << "the cancel lines of the second call are not the table's";
  // The section label here shows the call's order number (#1), while the cancel view below numbers
  // sections by order call id.
  EXPECT_EQ(labelTexts(third, QStringLiteral("sectionNumber")), QStringList{QStringLiteral("#1")});
  // Table 3's call is past its wished time, so its section carries the late tint at 15 %.
  EXPECT_EQ(fillOf(third->findChild<QWidget*>(QStringLiteral("orderTimeSection"))), std::pair(kLate, 15));
  QWidget* vip = box(QStringLiteral("BoxTableWidget"), "tableId", 9);
  ASSERT_NE(vip, nullptr);
  EXPECT_EQ(labelTexts(vip, QStringLiteral("lineName")),
            (QStringList{QStringLiteral("Bánh flan"), QStringLiteral("Chè ba màu")}));
  saveScreenshot(&frame(), QStringLiteral("dashboard_view_table"));

  // The grid: square cells at most 300 wide.
  click(page()->filterBar()->findChild<QWidget*>(QStringLiteral("customGridViewButton")));
  settle();
  EXPECT_EQ(state().viewByTableType, LayoutViewListType::customGridView);
  // In grid layout the view's area is a CustomGridViewScrollbar, and itemExtent is the side of its
  // square cells.
  auto* grid = qobject_cast<CustomGridViewScrollbar*>(view->area());
  ASSERT_NE(grid, nullptr);
  EXPECT_LE(grid->itemExtent(), 300);
  // All seven table boxes are visible at once in the grid.
  EXPECT_EQ(visibleBoxes(QStringLiteral("BoxTableWidget"), "tableId").size(), 7) << "two rows of four";
  saveScreenshot(&frame(), QStringLiteral("dashboard_view_table_grid"));
}

TEST_F(DashboardPageTest, TheCancelViewListsTheWaitingRequestsByTableNumberedByOrderCallId) {
  openPage();
  EXPECT_EQ(page()->rail()->entry(DashboardViewType::requestCancel)->badge(), 5)
      << "five lines wait for an answer: three with requests, two unmatched cancel lines";
  // Below ten the badge uses 13 font units; the next test expects 11 units for a count of twelve.
  EXPECT_EQ(page()->rail()->entry(DashboardViewType::requestCancel)->badgeFontUnits(), 13);
  chooseView(DashboardViewType::requestCancel);
  auto* view = qobject_cast<ViewRequestCancelWidget*>(page()->view());
  ASSERT_NE(view, nullptr);
  QStringList tables;
  for (const auto& t : view->boxes()) tables << t.name;
  EXPECT_EQ(tables, (QStringList{QStringLiteral("VIP 1"), QStringLiteral("2"), QStringLiteral("3")}));
  QWidget* vip = box(QStringLiteral("BoxRequestCancelByTableWidget"), "tableId", 9);
  ASSERT_NE(vip, nullptr);
  // Sections here are numbered by order call id with a #, one per call of the table that has
  // waiting lines.
  EXPECT_EQ(labelTexts(vip, QStringLiteral("sectionNumber")), (QStringList{QStringLiteral("#1512"), QStringLiteral("#1513")}));
  EXPECT_EQ(labelTexts(vip, QStringLiteral("tableLineCount")), QStringList{QStringLiteral("2")});
  // The flan's request row, and the shrimp's cancel line that matched nothing, with a row of its own.
  EXPECT_EQ(labelTexts(vip, QStringLiteral("requestCancelTitle")),
            (QStringList{QStringLiteral("Yêu cầu huỷ (-2)"), QStringLiteral("Yêu cầu huỷ (-1)")}));
  EXPECT_EQ(vip->findChildren<RequestCancelWidget*>().size(), 2);
  // The section uses a fixed fill at full opacity instead of a delay tint, in line with the
  // missing time chips.
  EXPECT_EQ(fillOf(vip->findChild<QWidget*>(QStringLiteral("orderTimeSection"))),
            std::pair(QRgb(0xFFF5F5F5), 100));
  EXPECT_EQ(vip->findChildren<BoxTimeDelayWidget*>().size(), 0) << "no elapsed-time chips here";
  saveScreenshot(&frame(), QStringLiteral("dashboard_view_request_cancel"));
}

TEST_F(DashboardPageTest, ABadgeOfTenOrMoreUsesTheSmallerFigures) {
  // Twelve cancel lines on one table that match nothing.
  Json call = orders["data"][0];
  call["id"] = 1600;
  call["table_order"] = Json{{"id", 4}, {"name", "Bàn 4"}};
  call["line_items"] = Json::array();
  for (int i = 0; i < 12; ++i) {
    Json line = orders["data"][0]["line_items"][0];
    line["id"] = 8000 + i;
    line["cancel"] = true;
    line["quantity"] = -1;
    line["status"] = 1;
    line["order_time_id"] = 1600;
    line["table"] = call["table_order"];
    call["line_items"].push_back(line);
  }
  // Replaces the whole data set, so these twelve lines are the only ones; with nothing to match,
  // all of them wait and the badge reads 12.
  Json only = orders;
  only["data"] = Json::array({call});
  orders = only;
  openPage();
  EXPECT_EQ(page()->rail()->entry(DashboardViewType::requestCancel)->badge(), 12);
  EXPECT_EQ(page()->rail()->entry(DashboardViewType::requestCancel)->badgeFontUnits(), 11);
  // Only cancel lines: an empty area in the order-call view, not the empty view.
  EXPECT_EQ(findVisible(page(), QStringLiteral("AppEmptyWidget")), nullptr);
  EXPECT_TRUE(qobject_cast<ViewByOrderTimeWidget*>(page()->view())->boxes().isEmpty());
}

TEST_F(DashboardPageTest, ABigServiceBuildsOnlyTheBoxesInViewAndANewValueKeepsWhatDidNotChange) {
  // Two hundred order calls of new dishes.
  Json calls = Json::array();
  qint64 id = 30000;
  for (int c = 0; c < 200; ++c) {
    Json call = orders["data"][10];  // Bàn 8: three new lines
    call["id"] = 4000 + c;
    // Creation times run from 300 minutes before the clock (c = 0) to 101 minutes before it (c =
    // 199), so call 4000 is the oldest and comes first.
    call["created_at"] = DemoData::serverTime(clock.addMicroseconds((c - 300) * 60'000'000LL)).toStdString();
    for (auto& line : call["line_items"]) {
      line["id"] = id++;
      line["order_time_id"] = 4000 + c;
    }
    calls.push_back(call);
  }
  orders["data"] = calls;
  openPage();
  auto* view = qobject_cast<ViewByOrderTimeWidget*>(page()->view());
  ASSERT_EQ(view->boxes().size(), 200);
  EXPECT_EQ(view->area()->builtIndexes(), (QList<int>{0, 1, 2, 3}));
  // buildCount is read before the reload, so it can later show that no box was built anew.
  const int built = view->area()->buildCount();
  QWidget* first = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 4000);
  QWidget* second = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 4001);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Keeps the rows of the first two lines of call 4000: the first stays unchanged, the second gets
  // a note before the reload.
  LineFoodWidget* kept = lineWidget(orders["data"][0]["line_items"][0]["id"].get<qint64>());
  LineFoodWidget* changed = lineWidget(orders["data"][0]["line_items"][1]["id"].get<qint64>());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(changed, nullptr);

  // A waiter adds a note to one line of the first call, and a new call comes at the end.
  orders["data"][0]["line_items"][1]["notes"] = "Thêm ớt";
  Json late = orders["data"][199];
  late["id"] = 4200;
  // The late call is created at the clock itself, the newest of all, so it goes last (index 200),
  // out of view.
  late["created_at"] = DemoData::serverTime(clock).toStdString();
  for (auto& line : late["line_items"]) {
    line["id"] = id++;
    line["order_time_id"] = 4200;
  }
  orders["data"].push_back(late);
  reload();
  EXPECT_EQ(view->boxes().size(), 201);
  EXPECT_EQ(box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 4000), first) << "the box stays";
  EXPECT_EQ(box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 4001), second);
  EXPECT_EQ(view->area()->buildCount(), built) << "nothing built anew: the new call is out of view";
  EXPECT_EQ(lineWidget(orders["data"][0]["line_items"][0]["id"].get<qint64>()), kept) << "an unchanged line keeps its row";
  LineFoodWidget* renewed = lineWidget(orders["data"][0]["line_items"][1]["id"].get<qint64>());
  ASSERT_NE(renewed, nullptr);
  EXPECT_NE(renewed, changed) << "the changed line has a new row";
  EXPECT_EQ(renewed->line().notes, QStringLiteral("Thêm ớt"));
  EXPECT_EQ(labelTexts(first, QStringLiteral("lineName")).size(), 3);

  // Scrolling builds what comes into view and lets go of what leaves it.
  view->area()->scrollModel()->setValue(view->area()->scrollModel()->maximum());
  settle();
  // After scrolling to the end, index 200 (the late call) is built and at most five boxes are
  // held, so boxes that left the view were released.
  EXPECT_EQ(view->area()->builtIndexes().last(), 200);
  EXPECT_LE(view->area()->builtIndexes().size(), 5);
}

TEST_F(DashboardPageTest, TheStoredSettingsSetTheBoxWidthTheSelectionMarkAndTheBackground) {
  openPage();
  AppSettings settings;
  settings.boxSizeView = 250;
  settings.lineSelectColor = ColorSetting{0xFF2196F3, 0.3};
  settings.backgroundColor = ColorSetting{0xFFFFEB3B, 1.0};
  LocalStorage::setAppSettings(settings);
  // Invalidating appSettingsProvider makes the page read the stored settings again: width,
  // selection colour and background.
  container().invalidate(appSettingsProvider);
  settle();
  QWidget* birthday = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1505);
  ASSERT_NE(birthday, nullptr);
  EXPECT_EQ(birthday->width(), 250);
  // At 250 wide, five boxes fit where four boxes of 300 did.
  EXPECT_EQ(visibleBoxes(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId").size(), 5) << "narrower boxes, more of them";
  const LineItemModel rolls = lineOf(1511, 201);
  click(lineWidget(rolls.id)->row());
  settle();
  // The expected fill goes through the same getColor as the stored setting, so the 0.3 opacity is
  // part of the comparison.
  EXPECT_EQ(static_cast<DashboardTapArea*>(lineWidget(rolls.id)->row())->fill(),
            QColor::fromRgba(settings.lineSelectColor.getColor()));
  // A pixel 3 in from the bottom-right corner is taken as the page's background, away from every
  // box.
  const QImage shot = page()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(page()->width() - 3, page()->height() - 3), QColor::fromRgba(0xFFFFEB3B))
      << "the page stands on the stored background";
}

}  // namespace
