/*
 * Tests of the return page's views on the demo restaurant and on data sets the tests build: by
 * table as a list and as a grid, by dish, and kitchen waiting. They also cover the availability
 * rule that splits cooked portions among lines and selections, the kitchen location filter, and
 * pull-to-refresh with its error and retry path. The helpers read table names and box headers.
 * Boxes are built only while in view, so allHeaders scrolls through a list to see every header
 * once. choose and withPopup drive and capture the location drop-down, which lives in its own
 * window.
 */
#include "finish_page_fixture.h"

#include "features/pages/finish/chose_filter_location_widget.h"
#include "features/pages/finish/finish_filter_widget.h"
#include "features/pages/finish/view_kitchen_done_widget.h"
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/chose_layout_type_base_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/icon_button.h"
#include "features/widgets/pull_to_refresh_area.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>

using namespace finish_page_test;

namespace {

FinishRailEntry* railEntry(BodyFinishWidget* body, FinishViewType view) { return body->rail()->entry(view); }

// A one-portion line with status 3 flagged as cancel: by table it makes no table appear, while by
// dish it still counts as a line.
LineItemModel cancelRequest(qint64 id, qint64 dishId, const QString& name) {
  LineItemModel l = FinishPageTest::line(id, dishId, name, 1, 3);
  l.cancel = true;
  return l;
}

QStringList tableNames(const QList<FinishTableBox>& boxes) {
  QStringList out;
  for (const auto& box : boxes) out << box.table.name;
  return out;
}

// Only built boxes are read; each entry is the header title, a space and the header chip.
QStringList headersOf(VirtualScrollArea* area) {
  QStringList out;
  for (QWidget* box : FinishPageTest::builtBoxes(area))
    out << FinishPageTest::headerOf(box)->text() + QLatin1Char(' ') + FinishPageTest::headerOf(box)->chip();
  return out;
}

// Scrolls a list or grid to its end and back, so every box is built once.
QStringList allHeaders(VirtualScrollArea* area) {
  QStringList out;
  QScrollBar* bar = area->scrollModel();
  // Steps half a page at a time, at least 1 so a zero page step still advances; the value is
  // clamped to the maximum, and the loop ends after the step that reaches it.
  for (int value = 0;; value += qMax(1, bar->pageStep() / 2)) {
    bar->setValue(qMin(value, bar->maximum()));
    spinTurns(2);
    // Boxes stay built across overlapping steps, so repeats are dropped and the first-seen order
    // is kept.
    for (const QString& header : headersOf(area))
      if (!out.contains(header)) out << header;
    if (bar->value() >= bar->maximum()) break;
  }
  // Back at the top, later lookups among built boxes find the first boxes again.
  bar->setValue(0);
  spinTurns(2);
  return out;
}

}  // namespace

TEST_F(FinishPageTest, TheDemoRestaurantByTableAndByDish) {
  openReturnPage();
  auto* byTable = view<FinishViewByTableWidget>();
  ASSERT_NE(byTable, nullptr) << "the page opens on the by-table view";
  EXPECT_TRUE(railEntry(body(), FinishViewType::table)->isChosen());
  // The badge counts cooked records, here the demo's ten.
  EXPECT_EQ(railEntry(body(), FinishViewType::waiting)->badge(), 10) << "ten cooked portions wait";
  EXPECT_EQ(unnamedControls(page()), QStringList());

  // Tables in the order their first waiting call came, oldest first; tables with nothing waiting
  // (all new, or only cancel requests) are not there.
  EXPECT_EQ(tableNames(byTable->tables()),
            (QStringList{"5", "1", "VIP 1", "2", "Sân vườn", "4", "7"}));
  ASSERT_NE(qobject_cast<CustomListViewHorizontalOnlyWidget*>(byTable->boxes()), nullptr);
  // Where rows are read below, the chip matches the row count: 2 for Bàn 1 and 4 for VIP 1.
  EXPECT_EQ(allHeaders(byTable->boxes()),
            (QStringList{"Bàn: 5 1", "Bàn: 1 2", "Bàn: VIP 1 4", "Bàn: 2 3", "Bàn: Sân vườn 2", "Bàn: 4 4",
                         "Bàn: 7 3"}));
  // Each line against the cooked portions: Phở has 2 in stock for the 2 of Bàn 1; the combo's
  // parts of Bàn 2 wait under their own names.
  EXPECT_EQ(readRows(boxTitled(byTable->boxes(), QStringLiteral("Bàn: 1"))),
            (QStringList{"Phở bò tái 2/2", "Nem rán 1/1"}));
  EXPECT_EQ(readRows(boxTitled(byTable->boxes(), QStringLiteral("Bàn: VIP 1"))),
            (QStringList{"Lẩu thái hải sản 0/1", "Rau muống xào tỏi 0/1", "Bia Hà Nội 1/4", "Tôm rang muối 0/2"}));
  QWidget* vip = boxTitled(byTable->boxes(), QStringLiteral("Bàn: VIP 1"));
  // The order call's head: its number and the time it was placed (VIP 1 ordered 30 minutes ago).
  QStringList heads;
  for (QWidget* head : vip->findChildren<QWidget*>(QStringLiteral("orderCallHeader"))) heads << head->accessibleName();
  // Derived from demoMadeAt rather than the current clock, so a minute passing during the test
  // cannot change the expected time.
  const QString placed = demoMadeAt.addMicroseconds(-30LL * 60'000'000).toQDateTime().toString(QStringLiteral("HH:mm"));
  EXPECT_EQ(heads, QStringList{QStringLiteral("#1 ") + placed});
  EXPECT_TRUE(visibleTexts(vip).contains(QStringLiteral("Khách VIP - phục vụ nhanh"))) << "the call's note card";
  // VIP 1's second row has 0 of 1 and is drawn red; Bàn 1's first row has 2 of 2 and is drawn
  // green.
  EXPECT_EQ(rowsOf(vip).at(1)->availableColor(), QColor::fromRgba(AppColors::red700));
  EXPECT_EQ(rowsOf(boxTitled(byTable->boxes(), QStringLiteral("Bàn: 1"))).at(0)->availableColor(),
            QColor::fromRgba(AppColors::green700));
  saveScreenshot(&frame(), QStringLiteral("finish_by_table_list"));

  // The cooked-dishes panel opens under the boxes and stays open across the views.
  ViewKitchenDoneWidget* panel = byTable->kitchenDone();
  EXPECT_FALSE(panel->isExpanded());
  click(panel->tile());
  EXPECT_TRUE(panel->isExpanded());
  EXPECT_TRUE(state().isKitchenDoneExpanded);
  // Each card shows a cooked count and then a dish name, in the panel's own order.
  EXPECT_EQ(panel->cardTexts(), (QStringList{"2 Phở bò tái", "1 Nem rán", "1 Canh chua cá lóc", "3 Nước dừa",
                                             "1 Mực chiên giòn", "1 Gà nướng mật ong", "1 Bia Hà Nội"}));

  // The grid.
  auto* toggle = body()->filterBar()->layoutToggle();
  // The grid toggle only sets viewByTableType; the by-table view rebuilds its boxes as a grid.
  click(toggle->button(LayoutViewListType::customGridView));
  EXPECT_EQ(state().viewByTableType, LayoutViewListType::customGridView);
  ASSERT_NE(qobject_cast<CustomGridViewScrollbar*>(byTable->boxes()), nullptr);
  EXPECT_EQ(headersOf(byTable->boxes()).first(), QStringLiteral("Bàn: 5 1"));
  saveScreenshot(&frame(), QStringLiteral("finish_by_table_grid"));

  // By dish: one box per dish in first-seen order, cooked portions against all portions needed.
  click(railEntry(body(), FinishViewType::dish));
  EXPECT_EQ(state().viewType, FinishViewType::dish);
  auto* byDish = view<FinishViewByDishWidget>();
  ASSERT_NE(byDish, nullptr);
  ASSERT_NE(qobject_cast<CustomGridViewScrollbar*>(byDish->boxes()), nullptr) << "the by-dish view starts as a grid";
  // Fewer built boxes than dishes shows that by-dish also builds only the boxes in view.
  EXPECT_LT(byDish->boxes()->builtIndexes().size(), byDish->dishes().second.size()) << "only the boxes in view";
  EXPECT_EQ(allHeaders(byDish->boxes()),
            (QStringList{"Canh chua cá lóc 1/1", "Phở bò tái 2/4", "Nem rán 1/2", "Lẩu thái hải sản 0/1",
                         "Rau muống xào tỏi 0/1", "Bia Hà Nội 1/4", "Tôm rang muối 0/2", "Trà đá 0/2",
                         "Nước dừa 3/3", "Cá kho tộ 0/1", "Bún chả Hà Nội 0/3", "Cơm rang dưa bò 0/1",
                         "Chả cá Lã Vọng 0/1", "Nước cam ép 0/2", "Bò lúc lắc 0/1", "Salad rau trộn 0/1",
                         "Sinh tố bơ 0/1"}));
  // Its rows name the table and the call; Phở's 2 portions are enough for either table, not both.
  QWidget* pho = boxTitled(byDish->boxes(), QStringLiteral("Phở bò tái"));
  // Each row is measured against the stock of 2 on its own, so both rows read 2/2 while nothing is
  // selected.
  EXPECT_EQ(readRows(pho), (QStringList{"Bàn 1 (#1) 2/2", "Bàn 2 (#1) 2/2"}));
  EXPECT_EQ(rowsOf(pho).at(0)->timeText(), QStringLiteral("-27p")) << "42 minutes against a wish of 15";
  EXPECT_EQ(rowsOf(pho).at(0)->timeColor(), QColor::fromRgba(AppColors::titleOrderTimeDelayColor));
  saveScreenshot(&frame(), QStringLiteral("finish_by_dish_grid"));
  click(body()->filterBar()->layoutToggle()->button(LayoutViewListType::listviewHorizontal));
  EXPECT_EQ(state().viewByDishType, LayoutViewListType::listviewHorizontal);
  ASSERT_NE(qobject_cast<CustomListViewHorizontalOnlyWidget*>(view<FinishViewByDishWidget>()->boxes()), nullptr);
  saveScreenshot(&frame(), QStringLiteral("finish_by_dish_list"));

  click(railEntry(body(), FinishViewType::table));
  ASSERT_NE(view<FinishViewByTableWidget>(), nullptr);
  // Coming back to by table keeps both the open panel and the grid layout.
  EXPECT_TRUE(view<FinishViewByTableWidget>()->kitchenDone()->isExpanded()) << "the panel kept its state";
  EXPECT_NE(qobject_cast<CustomGridViewScrollbar*>(view<FinishViewByTableWidget>()->boxes()), nullptr)
      << "the view kept its layout";
}

TEST_F(FinishPageTest, TheAvailabilityRuleSeenFromTheScreen) {
  // Stock 3 of Phở and two lines needing 2 each; at the next table needs of 3, 1, 1 of Nem with
  // stock 2.
  const TableModel t1 = table(1, QStringLiteral("Bàn 1"));
  const TableModel t2 = table(2, QStringLiteral("Bàn 2"));
  const TableModel t3 = table(3, QStringLiteral("Bàn 3"));
  serve({call(1601, t1, 30, {line(1, 101, QStringLiteral("Phở bò tái"), 2)}),
         call(1602, t2, 25, {line(2, 101, QStringLiteral("Phở bò tái"), 2)}),
         call(1603, t3, 20,
              {line(3, 115, QStringLiteral("Nem rán"), 3), line(4, 115, QStringLiteral("Nem rán"), 1),
               line(5, 115, QStringLiteral("Nem rán"), 1), line(6, 108, QStringLiteral("Mực chiên giòn"), 2)}),
         // A waiter's cancel request that the kitchen had already started.
         call(1604, table(4, QStringLiteral("Bàn 4")), 15, {cancelRequest(7, 108, QStringLiteral("Mực chiên giòn"))})},
        {cooked(9101, 101, QStringLiteral("Phở bò tái"), 5), cooked(9102, 101, QStringLiteral("Phở bò tái"), 4),
         cooked(9103, 101, QStringLiteral("Phở bò tái"), 3), cooked(9104, 115, QStringLiteral("Nem rán"), 3),
         cooked(9105, 115, QStringLiteral("Nem rán"), 2)});
  openReturnPage();
  auto* byTable = view<FinishViewByTableWidget>();
  ASSERT_NE(byTable, nullptr);
  QWidget* first = boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 1"));
  QWidget* second = boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 2"));
  QWidget* third = boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 3"));
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(tableNames(byTable->tables()), (QStringList{"Bàn 1", "Bàn 2", "Bàn 3"}))
      << "a table with only a cancel request has nothing to return";
  FinishLineItemWidget* a = rowsOf(first).at(0);
  FinishLineItemWidget* b = rowsOf(second).at(0);
  EXPECT_EQ(a->leadingText(), QStringLiteral("2/2"));
  EXPECT_EQ(b->leadingText(), QStringLiteral("2/2"));
  // With Nem stock 2, the first line shows 2 of its 3, and the two one-portion lines each show
  // 1/1.
  EXPECT_EQ(readRows(third), (QStringList{"Nem rán 2/3", "Nem rán 1/1", "Nem rán 1/1", "Mực chiên giòn 0/2"}))
      << "no cooked squid: 0 of 2";

  // Selecting one Phở leaves 1 of 2 for the other, which is short and refused.
  click(a);
  EXPECT_EQ(state().lineItemSelects.size(), 1);
  EXPECT_TRUE(a->isLineSelected());
  EXPECT_EQ(a->leadingText(), QStringLiteral("2/2"));
  EXPECT_EQ(a->availableColor(), QColor::fromRgba(AppColors::green700));
  EXPECT_EQ(b->leadingText(), QStringLiteral("1/2"));
  EXPECT_EQ(b->availableColor(), QColor::fromRgba(AppColors::red700));
  saveScreenshot(&frame(), QStringLiteral("finish_selection_short"));
  click(b);
  // The short line is refused with a notice and left unselected.
  EXPECT_EQ(notice(), QStringLiteral("Không đủ số lượng"));
  EXPECT_EQ(idsOf(state().lineItemSelects), QList<qint64>{1}) << "a short line is not selected";
  EXPECT_FALSE(b->isLineSelected());
  // The selected row is tinted with the stored selection colour (amber at 15 % over the white box).
  const QImage box = first->grab().toImage();
  // A point 6 px in from the row's right edge and 4 px down is used as a spot with nothing drawn
  // on it.
  const QPoint blank = a->mapTo(first, QPoint(a->width() - 6, 4));
  const QColor seen = box.pixelColor(blank);
  const QColor amber = QColor::fromRgba(AppColors::accent);
  // The expected channel mixes 85 % white with 15 % amber; an amber channel of 0, for example,
  // gives 255 × 0.85 = 216.75, which rounds to 217.
  const auto over = [](int c) { return int(std::lround(255 * 0.85 + c * 0.15)); };
  EXPECT_NEAR(seen.red(), over(amber.red()), 3);
  EXPECT_NEAR(seen.green(), over(amber.green()), 3);
  EXPECT_NEAR(seen.blue(), over(amber.blue()), 3);
  const QImage other = second->grab().toImage();
  // An unselected row stays plain white at the same spot.
  EXPECT_EQ(other.pixelColor(b->mapTo(second, QPoint(b->width() - 6, 4))), QColor(Qt::white)) << "not selected";

  // Deselecting the first makes the second available again.
  click(a);
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  EXPECT_EQ(b->leadingText(), QStringLiteral("2/2"));

  // The table's header: needs 3, 1, 1 against a stock of 2 take the second and third; the squid
  // without stock is skipped. A second tap deselects the table.
  click(headerOf(third));
  EXPECT_EQ(idsOf(state().lineItemSelects), (QList<qint64>{4, 5}));
  EXPECT_EQ(readRows(third), (QStringList{"Nem rán 0/3", "Nem rán 1/1", "Nem rán 1/1", "Mực chiên giòn 0/2"}));
  click(headerOf(third));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());

  // The selection stays across the views; the by-dish header counts all cooked portions whatever
  // is selected.
  click(a);
  click(railEntry(body(), FinishViewType::dish));
  auto* byDish = view<FinishViewByDishWidget>();
  ASSERT_NE(byDish, nullptr);
  EXPECT_EQ(idsOf(state().lineItemSelects), QList<qint64>{1});
  QWidget* pho = boxTitled(byDish->boxes(), QStringLiteral("Phở bò tái"));
  ASSERT_NE(pho, nullptr);
  // The chip compares all 3 cooked Phở with the 2 + 2 portions needed, whatever is selected.
  EXPECT_EQ(headerOf(pho)->chip(), QStringLiteral("3/4"));
  // Bàn 2 reads 1/2 because the selected line of Bàn 1 holds 2 of the 3.
  EXPECT_EQ(readRows(pho), (QStringList{"Bàn Bàn 1 (#1) 2/2", "Bàn Bàn 2 (#1) 1/2"}));
  EXPECT_TRUE(rowsOf(pho).at(0)->isLineSelected());
  EXPECT_EQ(readRows(boxTitled(byDish->boxes(), QStringLiteral("Mực chiên giòn"))),
            (QStringList{"Bàn Bàn 3 (#1) 0/2", "Bàn Bàn 4 (#1) 0/1"}))
      << "by dish, a cancel request with a cooking status is still a line";
  saveScreenshot(&frame(), QStringLiteral("finish_by_dish_selection"));
}

namespace {

// The window with the open drop-down drawn over it where it stands.
QImage withPopup(QWidget* frame, QComboBox* list) {
  QImage image = frame->grab().toImage();
  // The open list is a separate top-level window, missing from the frame's grab, so it is painted
  // in at its global position mapped into the frame.
  QWidget* popup = list->view()->window();
  if (popup && popup->isVisible()) {
    QPainter painter(&image);
    painter.drawPixmap(frame->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
  }
  return image;
}

void choose(QComboBox* list, const QString& text) {
  click(list);
  ASSERT_TRUE(spinUntil([&] { return list->view()->isVisible(); }));
  // findText returns -1 for a missing entry, which the assertion reports with the text.
  const int row = list->findText(text);
  ASSERT_GE(row, 0) << text.toStdString();
  // The drop-down ignores a release while its timer from the opening runs; a loaded machine may
  // pass that time without handling the timer's end, so the loop runs once more after it.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  spinTurns(1);
  QAbstractItemView* items = list->view();
  const QRect cell = items->visualRect(items->model()->index(row, 0));
  // Clicks the centre of the row's cell on the viewport, where the drop-down takes mouse input.
  QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  spinTurns();
}

}  // namespace

TEST_F(FinishPageTest, TheKitchenLocationShowsOnlyItsLinesAndEmptiesTheSelection) {
  const PrinterModel hot = kitchen(QStringLiteral("Máy in bếp nóng"), 9100);
  const PrinterModel bar = kitchen(QStringLiteral("Máy in quầy bar"), 9102);
  // A port of -1 keeps this printer out of the location list.
  PrinterModel unset = kitchen(QStringLiteral("Máy in chưa cài"), 9103);
  unset.port = -1;
  // Combo lines without a printer of their own; their parts print at the hot kitchen and at the
  // bar.
  LineItemModel hanoi = line(20, 501, QStringLiteral("Combo Hà Nội 2 người"), 1, 2, PrinterModel{});
  hanoi.comboItems = {line(21, 101, QStringLiteral("Phở bò tái"), 2, 3, hot), line(22, 302, QStringLiteral("Trà đá"), 2, 4, bar)};
  LineItemModel hotpot = line(30, 503, QStringLiteral("Combo Lẩu 4 người"), 1, 3, PrinterModel{});
  hotpot.comboItems = {line(31, 105, QStringLiteral("Lẩu thái hải sản"), 1, 3, hot),
                       line(32, 110, QStringLiteral("Rau muống xào tỏi"), 1, 3, hot)};
  serve({call(1701, table(1, QStringLiteral("Bàn 1")), 30,
              {line(10, 101, QStringLiteral("Phở bò tái"), 1, 4, hot), line(11, 302, QStringLiteral("Trà đá"), 1, 4, bar),
               line(12, 114, QStringLiteral("Bánh xèo"), 1, 4, unset)}),
         call(1702, table(2, QStringLiteral("Bàn 2")), 20, {hanoi}),
         call(1703, table(3, QStringLiteral("Bàn 3")), 10, {hotpot})},
        {cooked(9201, 101, QStringLiteral("Phở bò tái"), 3)});
  openReturnPage();
  ChoseFilterLocationWidget* chooser = body()->filterBar()->locationChooser();
  QComboBox* list = chooser->list();
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  EXPECT_EQ(items, (QStringList{"Tất cả", "Máy in bếp nóng", "Máy in quầy bar"})) << "a printer with port -1 names none";
  EXPECT_EQ(list->currentText(), QStringLiteral("Tất cả"));
  // The location list has a width of 250.
  EXPECT_EQ(list->width(), 250);

  // A selection first: choosing a location empties it.
  auto* byTable = view<FinishViewByTableWidget>();
  // Bàn 1's Phở needs 1 and one portion is cooked, so it can be selected before the filter is
  // changed.
  click(rowsOf(boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 1"))).at(0));
  ASSERT_EQ(idsOf(state().lineItemSelects), QList<qint64>{10});

  click(list);
  ASSERT_TRUE(spinUntil([&] { return list->view()->isVisible(); }));
  withPopup(&frame(), list).save(QStringLiteral(QZX_BINARY_DIR "/screenshots/finish_location_chooser.png"));
  // The popup opened only for the screenshot; it is closed before choose opens it again.
  list->hidePopup();
  spinTurns();
  choose(list, QStringLiteral("Máy in quầy bar"));
  EXPECT_EQ(state().filterPrinterLocation, QStringLiteral("Máy in quầy bar"));
  EXPECT_TRUE(state().lineItemSelects.isEmpty());
  EXPECT_EQ(list->currentText(), QStringLiteral("Máy in quầy bar"));
  // Only the bar's lines; the hot-pot combo whose parts all print in the kitchen stays as a line
  // of its own.
  EXPECT_EQ(readRows(boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 1"))), (QStringList{"Trà đá 0/1"}));
  // Bàn 2's combo appears only as its bar part, under the part's name with its need of 2.
  EXPECT_EQ(readRows(boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 2"))), (QStringList{"Trà đá 0/2"}));
  EXPECT_EQ(readRows(boxTitled(byTable->boxes(), QStringLiteral("Bàn: Bàn 3"))),
            (QStringList{"Combo Lẩu 4 người 0/1"}));
  saveScreenshot(&frame(), QStringLiteral("finish_location_bar"));
  click(railEntry(body(), FinishViewType::dish));
  QStringList dishes;
  // The merged by-dish boxes follow the same filter: only Trà đá and the hot-pot combo remain.
  for (const auto& merged : view<FinishViewByDishWidget>()->dishes().second) dishes << merged.name;
  EXPECT_EQ(dishes, (QStringList{"Trà đá", "Combo Lẩu 4 người"}));

  // The kitchen-waiting view has no location; its layout toggle sets its own layout.
  click(railEntry(body(), FinishViewType::waiting));
  ASSERT_NE(view<KitchenWaitingWidget>(), nullptr);
  EXPECT_FALSE(chooser->isVisible());
  click(body()->filterBar()->layoutToggle()->button(LayoutViewListType::listviewHorizontal));
  // In the waiting view the toggle changes only that view's layout; by table stays a list and by
  // dish stays a grid, their opening layouts.
  EXPECT_EQ(state().viewKitchenWaitingType, LayoutViewListType::listviewHorizontal);
  EXPECT_EQ(state().viewByDishType, LayoutViewListType::customGridView);
  EXPECT_EQ(state().viewByTableType, LayoutViewListType::listviewHorizontal);

  // Back to all.
  click(railEntry(body(), FinishViewType::table));
  EXPECT_TRUE(chooser->isVisible());
  choose(list, QStringLiteral("Tất cả"));
  // With "Tất cả" chosen, the hot-pot combo shows its two parts again instead of one combo line.
  EXPECT_EQ(readRows(boxTitled(view<FinishViewByTableWidget>()->boxes(), QStringLiteral("Bàn: Bàn 3"))),
            (QStringList{"Lẩu thái hải sản 0/1", "Rau muống xào tỏi 0/1"}));
}

TEST_F(FinishPageTest, PullingDownReloadsAFailureShowsItsTextAndTheRetryLoadsAgain) {
  openReturnPage();
  const auto loads = [&] { return server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")).size(); };
  const auto before = loads();
  // The reload is held, so both the wait during the refresh and the failing answer can be
  // observed.
  server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"), FakeAnswer::never());

  // Pull the filter bar down past the threshold; the content stays while the answer is awaited.
  PullToRefreshArea* pull = body()->refreshArea();
  QWidget* grip = body()->filterBar();
  const QPoint from = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  // Moves in 10 px steps to 20 px past the threshold before releasing at the same point.
  for (int dy = 10; dy <= PullToRefreshArea::threshold() + 20; dy += 10)
    QTest::mouseMove(grip, from + QPoint(0, dy));
  EXPECT_GE(pull->pulled(), PullToRefreshArea::threshold());
  saveScreenshot(&frame(), QStringLiteral("finish_pull_to_refresh"));
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, PullToRefreshArea::threshold() + 20));
  EXPECT_TRUE(pull->isRefreshing());
  ASSERT_TRUE(spinUntil([&] { return server->heldCount() == 1; })) << "the pull reloads the data set";
  EXPECT_EQ(loads(), before + 1);
  spinTurns();
  // A pull keeps the current content on screen while it reloads, unlike the retry below.
  EXPECT_EQ(body()->shows(), BodyFinishWidget::Shows::content) << "the content stays until the answer";
  // A 500 answer puts the body into its error state with the status text shown.
  server->answerHeld(FakeAnswer::json(Json{{"message", "lỗi"}}, 500));

  ASSERT_TRUE(spinUntil([&] { return body()->shows() == BodyFinishWidget::Shows::error; }));
  EXPECT_TRUE(visibleTexts(body()).contains(QStringLiteral("500 - Lỗi máy chủ nội bộ")));
  saveScreenshot(&frame(), QStringLiteral("finish_load_error"));

  auto* retry = qobject_cast<QAbstractButton*>(findVisible<AppErrorSimpleWidget>(body())->findChild<QWidget*>(
      QStringLiteral("retryButton")));
  ASSERT_NE(retry, nullptr);
  // The retry shows the loading state and its text until an answer arrives.
  click(retry);
  EXPECT_TRUE(state().isShowLoadingData);
  EXPECT_EQ(body()->shows(), BodyFinishWidget::Shows::loading);
  EXPECT_TRUE(visibleTexts(body()).contains(QStringLiteral("Đang tải dữ liệu")));
  ASSERT_TRUE(spinUntil([&] { return server->heldCount() == 1; }));
  spinTurns();
  EXPECT_EQ(body()->shows(), BodyFinishWidget::Shows::loading) << "until the answer";
  // serveDemo renews demoMadeAt, and the held request is answered with demo data made at that same
  // time.
  serveDemo();
  server->answerHeld(FakeAnswer::json(DemoData::orderTimeAnswer(demoMadeAt)));
  ASSERT_TRUE(spinUntil([&] { return body()->shows() == BodyFinishWidget::Shows::content; }));
  EXPECT_FALSE(state().isShowLoadingData);
  // One load from the pull and one from the retry.
  EXPECT_EQ(loads(), before + 2);
  ASSERT_NE(view<FinishViewByTableWidget>(), nullptr);
  EXPECT_EQ(view<FinishViewByTableWidget>()->tables().size(), 7);

  // A pull shorter than the threshold reloads nothing.
  pull = body()->refreshArea();
  grip = body()->filterBar();
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grip, from + QPoint(0, 20));
  // Half the threshold is not enough to start a refresh on release.
  QTest::mouseMove(grip, from + QPoint(0, PullToRefreshArea::threshold() / 2));
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, PullToRefreshArea::threshold() / 2));
  // Gives a reload time to start before the load count is checked.
  spinFor(200);
  EXPECT_EQ(loads(), before + 2);
  EXPECT_FALSE(pull->isRefreshing());
}
