// Selecting on the overview with taps: a line, a combo and its parts, an order call by its
// header, a dish by its box, a table by its box; the refusals for lines with cancel requests and
// in follow mode; a table of many lines drawn once.

#include "dashboard_page_fixture.h"

#include "features/pages/dashboard/view_by_dish_widget.h"
#include "features/widgets/line_column.h"
#include "features/widgets/note_order_time_widget.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

using namespace dashboard_page_test;

namespace {

// Drives the overview page by clicking real widgets, then reads the result in two places: the
// dashboard holder's state (itemSelecting, dishIdsSelected, overview) and the marks and fills the
// row widgets draw. SelectionPageTest's tap follows every click with a settle, so the coalesced
// redraw has run before anything is read. Row widgets are looked up again by line id after each
// tap instead of being kept. Refusals come either as a short notice, read with noticeText, or as a
// message dialog that takeMessage reads and closes; kFollowRefusal is the dialog text each
// follow-mode refusal of a header or box is compared with.
const QString kFollowRefusal = QStringLiteral("Đang ở chế độ theo dõi món\nVui lòng tắt đi rồi thử lại!");

// Reduces lines to their ids, keeping their order, so a comparison checks only which lines are
// selected and in what order, not every field of the records.
QList<qint64> idsIn(const QList<LineItemModel>& lines) {
  QList<qint64> out;
  for (const auto& l : lines) out << l.id;
  return out;
}

class SelectionPageTest : public DashboardPageTest {
 protected:
  // On a null widget this records a fatal failure and returns from the helper without clicking, so
  // a missing box or header shows up as a clear failure instead of a crash in click.
  void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    click(w);
    settle();
  }
  // Taps the row part of the line's widget; for a combo this is the combo's own row, while its
  // parts are tapped through childRows.
  void tapLine(qint64 lineId) {
    LineFoodWidget* line = lineWidget(lineId);
    ASSERT_NE(line, nullptr) << "line " << lineId << " is not on the page";
    tap(line->row());
  }
  // Finds the order call's visible box by its orderTimeId property, then the header inside it;
  // null when that box is not built or not visible.
  QWidget* header(qint64 orderTimeId) {
    QWidget* b = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", orderTimeId);
    return b ? b->findChild<QWidget*>(QStringLiteral("orderTimeHeader")) : nullptr;
  }
  // The expected selection fill comes from default-constructed AppSettings, so these tests rely on
  // lineSelectColor keeping its default value.
  QColor selectColor() const { return QColor::fromRgba(AppSettings{}.lineSelectColor.getColor()); }
  QColor rowFill(qint64 lineId) {
    LineFoodWidget* line = lineWidget(lineId);
    // Returns an invalid QColor when the line has no visible widget, so the comparison fails
    // instead of dereferencing null.
    return line ? static_cast<DashboardTapArea*>(line->row())->fill() : QColor();
  }
  // Closes the message dialog on top and answers its text.
  QString takeMessage() {
    // Presses actionButton only when a message was found, so an empty result means no dialog was
    // on top and nothing was clicked.
    const QString text = topMessage();
    if (!text.isEmpty()) pressDialog(QStringLiteral("actionButton"));
    return text;
  }
};

TEST_F(SelectionPageTest, ALineTapSelectsItsRecordAndASecondLetsItGo) {
  openPage();
  // lineOf returns the record the page holds for dish 201 in call 1511, so the expected selection
  // is compared field by field, not by id alone.
  const LineItemModel rolls = lineOf(1511, 201);
  tapLine(rolls.id);
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{rolls});
  EXPECT_EQ(lineWidget(rolls.id)->mark(), LineFoodWidget::Mark::selected);
  EXPECT_EQ(rowFill(rolls.id), selectColor());
  saveScreenshot(&frame(), QStringLiteral("dashboard_line_selected"));

  // A second tap on the same row removes it again: the selection empties and the row fill drops to
  // zero alpha.
  tapLine(rolls.id);
  EXPECT_TRUE(state().itemSelecting.isEmpty());
  EXPECT_EQ(lineWidget(rolls.id)->mark(), LineFoodWidget::Mark::none);
  EXPECT_EQ(rowFill(rolls.id).alpha(), 0);

  // A line that waits for a cancel answer cannot be chosen.
  tapLine(lineOf(1505, 110).id);
  // The refusal for one row comes as a short notice, not a dialog, and the selection stays empty.
  EXPECT_EQ(noticeText(), QStringLiteral("Không thể chọn món đang yêu cầu huỷ"));
  EXPECT_TRUE(state().itemSelecting.isEmpty());
}

TEST_F(SelectionPageTest, AComboRowSelectsItsNewPartsAndEachPartTogglesOnItsOwn) {
  openPage();
  // Scrolls the order-call view to its far right, so the box of call 1509 is built and has widgets
  // to tap.
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  const LineItemModel lunch = lineOf(1509, 502);
  ASSERT_EQ(lunch.comboItems.size(), 3);
  tapLine(lunch.id);
  EXPECT_EQ(state().itemSelecting, lunch.comboItems) << "the parts, never the combo itself";
  LineFoodWidget* combo = lineWidget(lunch.id);
  // The combo's own row stays unmarked; only its three part rows carry the selected mark.
  EXPECT_EQ(combo->mark(), LineFoodWidget::Mark::none);
  EXPECT_EQ(combo->childMarks(), QList<LineFoodWidget::Mark>(3, LineFoodWidget::Mark::selected));

  // Tapping the middle part removes only that part; the first and third keep their order in the
  // selection.
  tap(combo->childRows()[1]);
  EXPECT_EQ(idsIn(state().itemSelecting), (QList<qint64>{lunch.comboItems[0].id, lunch.comboItems[2].id}));
  EXPECT_EQ(lineWidget(lunch.id)->childMarks(),
            (QList<LineFoodWidget::Mark>{LineFoodWidget::Mark::selected, LineFoodWidget::Mark::none,
                                         LineFoodWidget::Mark::selected}));
  // With some parts chosen, the combo's row lets them all go.
  tapLine(lunch.id);
  EXPECT_TRUE(state().itemSelecting.isEmpty());
}

TEST_F(SelectionPageTest, AHeaderTogglesEachLineOfItsCall) {
  openPage();
  const LineItemModel rolls = lineOf(1511, 201);
  tapLine(rolls.id);
  tap(header(1511));
  EXPECT_EQ(state().itemSelecting, (QList<LineItemModel>{lineOf(1511, 202), lineOf(1511, 106)}))
      << "the line chosen before goes, the others come";
  EXPECT_EQ(lineWidget(rolls.id)->mark(), LineFoodWidget::Mark::none);
  EXPECT_EQ(lineWidget(lineOf(1511, 106).id)->mark(), LineFoodWidget::Mark::selected);

  // A call with a cancel request is refused with the request listed.
  tap(header(1505));
  EXPECT_EQ(takeMessage(), QStringLiteral("Có yêu cầu huỷ món trong danh sách đã chọn\nVui lòng xác nhận yêu cầu huỷ rồi "
                                          "thử lại!\nChi tiết: \n- Bàn [3] yêu cầu huỷ (-2) Rau muống xào tỏi\n"));
  // The refused tap changes nothing, so the two lines taken by the earlier header tap are still
  // selected.
  EXPECT_EQ(state().itemSelecting.size(), 2);
}

TEST_F(SelectionPageTest, ADishBoxTakesTheDishOfEveryTableAndGivesItBack) {
  openPage();
  chooseView(DashboardViewType::dish);
  QWidget* beer = box(QStringLiteral("BoxDishWidget"), "itemId", 307);
  ASSERT_NE(beer, nullptr);
  tap(beer->findChild<QWidget*>(QStringLiteral("dishCard")));
  EXPECT_EQ(state().dishIdsSelected, QList<qint64>{307});
  // Dish 307 appears in calls 1505 and 1502, and both lines are taken, in that order; every
  // selected line carries its table.
  EXPECT_EQ(idsIn(state().itemSelecting), (QList<qint64>{lineOf(1505, 307).id, lineOf(1502, 307).id}));
  for (const auto& line : state().itemSelecting) EXPECT_TRUE(line.table.has_value());
  // The dish card shows its selection through the dynamic property "selected", not through a line
  // mark.
  EXPECT_TRUE(beer->findChild<QWidget*>(QStringLiteral("dishCard"))->property("selected").toBool());
  saveScreenshot(&frame(), QStringLiteral("dashboard_dish_selected"));

  tap(beer->findChild<QWidget*>(QStringLiteral("dishCard")));
  EXPECT_TRUE(state().dishIdsSelected.isEmpty());
  EXPECT_TRUE(state().itemSelecting.isEmpty());

  // A dish with a pending request cannot be taken whole.
  tap(box(QStringLiteral("BoxDishWidget"), "itemId", 401)->findChild<QWidget*>(QStringLiteral("dishCard")));
  // Dish 401 has a pending request, so the dialog lists it and the dish is not recorded in
  // dishIdsSelected.
  EXPECT_TRUE(takeMessage().contains(QStringLiteral("- Bàn [VIP 1] yêu cầu huỷ (-2) Bánh flan")));
  EXPECT_TRUE(state().dishIdsSelected.isEmpty());
}

TEST_F(SelectionPageTest, ATableBoxTakesAllItsLinesFromAnyPlaceButTheLineRows) {
  openPage();
  chooseView(DashboardViewType::table);
  // Table 3 holds the greens with a pending cancel request, so a tap on its section is refused
  // with the dialog and nothing is taken.
  tap(box(QStringLiteral("BoxTableWidget"), "tableId", 3)->findChild<QWidget*>(QStringLiteral("orderTimeSection")));
  EXPECT_TRUE(takeMessage().startsWith(QStringLiteral("Có yêu cầu huỷ món trong danh sách đã chọn")))
      << "a table whose greens wait for a cancel answer";
  EXPECT_TRUE(state().itemSelecting.isEmpty());

  // Table 1 lies beyond the first screen of the table view; scrolling to the end builds its box.
  page()->view()->area()->scrollModel()->setValue(100000);
  settle();
  QWidget* first = box(QStringLiteral("BoxTableWidget"), "tableId", 1);
  ASSERT_NE(first, nullptr);
  // Its order call's section header.
  tap(first->findChild<QWidget*>(QStringLiteral("orderTimeSection")));
  const QList<LineItemModel> both{lineOf(1502, 307), lineOf(1502, 108)};
  // Both lines of call 1502 are taken in the call's order, and their rows show the selected mark.
  EXPECT_EQ(state().itemSelecting, both);
  EXPECT_EQ(lineWidget(both[1].id)->mark(), LineFoodWidget::Mark::selected);
  // Its note card lets them go again.
  tap(first->findChild<NoteOrderTimeWidget*>());
  EXPECT_TRUE(state().itemSelecting.isEmpty());
  // A line row takes the tap for itself.
  tapLine(both[0].id);
  EXPECT_EQ(state().itemSelecting, QList<LineItemModel>{both[0]});
}

TEST_F(SelectionPageTest, FollowModeRefusesEveryTapAndDropsTheSelection) {
  openPage();
  tapLine(lineOf(1511, 201).id);
  ASSERT_EQ(state().itemSelecting.size(), 1);
  // Switching follow mode on with the rail's check box sets state().overview and drops the line
  // chosen above.
  tap(page()->rail()->followCheck());
  ASSERT_TRUE(state().overview);
  EXPECT_TRUE(page()->rail()->followCheck()->isChecked());
  EXPECT_TRUE(state().itemSelecting.isEmpty()) << "switching follow mode on drops the selection";

  // The first boxes now: the oldest calls, whatever their statuses.
  tapLine(lineOf(1501, 101).id);
  EXPECT_EQ(noticeText(), QStringLiteral("Không thể chọn món trong chế độ theo dõi"));
  LineFoodWidget* hotpot = lineWidget(lineOf(1512, 503).id);
  ASSERT_NE(hotpot, nullptr);
  // Waits for the first notice to go, so the notice read after the next tap is a new one and not
  // the one still showing.
  ASSERT_TRUE(spinUntil([&] { return noticeText().isEmpty(); })) << "the notice goes";
  tap(hotpot->childRows()[0]);
  EXPECT_EQ(noticeText(), QStringLiteral("Không thể chọn món trong chế độ theo dõi"));
  // In follow mode, a header tap is refused with the dialog rather than the short notice.
  tap(header(1501));
  EXPECT_EQ(takeMessage(), kFollowRefusal);

  // The dish view and the table view give the same dialog refusal for their boxes.
  chooseView(DashboardViewType::dish);
  tap(box(QStringLiteral("BoxDishWidget"), "itemId", 307)->findChild<QWidget*>(QStringLiteral("dishCard")));
  EXPECT_EQ(takeMessage(), kFollowRefusal);
  chooseView(DashboardViewType::table);
  tap(box(QStringLiteral("BoxTableWidget"), "tableId", 5)->findChild<QWidget*>(QStringLiteral("orderTimeSection")));
  EXPECT_EQ(takeMessage(), kFollowRefusal);
  // After all the refused taps, both the line selection and the dish selection are still empty.
  EXPECT_TRUE(state().itemSelecting.isEmpty());
  EXPECT_TRUE(state().dishIdsSelected.isEmpty());
}

TEST_F(SelectionPageTest, ATableOfManyLinesIsSelectedWithOneRedraw) {
  // One table ordering 300 lines in 30 calls.
  Json calls = Json::array();
  // Builds 30 copies of demo call 10 with call ids 3000 to 3029, each holding ten lines that cycle
  // through its three lines (i % 3), so line ids 20000 to 20299 are unique while the dishes
  // repeat.
  qint64 id = 20000;
  for (int c = 0; c < 30; ++c) {
    Json call = orders["data"][10];  // Bàn 8, three new lines
    call["id"] = 3000 + c;
    Json lines = Json::array();
    for (int i = 0; i < 10; ++i) {
      Json line = call["line_items"][i % 3];
      line["id"] = id++;
      line["order_time_id"] = 3000 + c;
      lines.push_back(line);
    }
    call["line_items"] = lines;
    calls.push_back(call);
  }
  // The fixture's handler serves orders on each request, so replacing the data before openPage is
  // enough for the page to load it.
  orders["data"] = calls;
  openPage();
  chooseView(DashboardViewType::table);
  QWidget* table = box(QStringLiteral("BoxTableWidget"), "tableId", 8);
  ASSERT_NE(table, nullptr);
  // The redraw count is read before the click, and the click is not followed by settle, so the
  // pending redraw can still be seen.
  const int before = page()->redrawCount();
  click(table->findChild<QWidget*>(QStringLiteral("orderTimeSection")));
  EXPECT_EQ(state().itemSelecting.size(), 300) << "the holder has every line at once";
  // All 300 lines are in the holder straight after the click, yet the redraw is still pending: the
  // published states are coalesced into a later single redraw.
  EXPECT_TRUE(page()->isRedrawPending());
  settle();
  EXPECT_EQ(page()->redrawCount(), before + 1) << "300 published states, one redraw";
  // A box this long builds the rows in its view: those and the ones scrolled to at its end are
  // all marked.
  auto* lines = table->findChild<LineColumn*>(QStringLiteral("boxLines"));
  ASSERT_NE(lines, nullptr);
  // Checks twice: the rows built at the top of the box's own line column, then those built after
  // scrolling that column to its end; every visible row must be marked in both places.
  for (bool end : {false, true}) {
    if (end) {
      lines->verticalScrollBar()->setValue(lines->verticalScrollBar()->maximum());
      settle();
    }
    int shown = 0;
    int marked = 0;
    for (auto* line : table->findChildren<LineFoodWidget*>()) {
      if (!line->isVisible()) continue;
      ++shown;
      marked += line->mark() == LineFoodWidget::Mark::selected;
    }
    EXPECT_GT(shown, 0) << (end ? "at the end" : "at the top");
    EXPECT_EQ(marked, shown) << (end ? "at the end" : "at the top");
  }
}

}  // namespace
