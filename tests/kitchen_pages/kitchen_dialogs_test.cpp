// The kitchen page's two confirmation dialogs: what they list and count, ticking, the lines they
// send in ticking order, refusing an empty selection, closing, and staying as they are while the
// page behind them reloads on a notice.

#include "kitchen_fixture.h"

#include "features/widgets/filled_button.h"

#include <limits>

using namespace kitchen_test;

namespace {

// Ticks or unticks the dialog's row of a table under a dish.
void tapRow(ConfirmCookingWidget* dialog, int row) {
  // A failed assertion here returns only from this helper, not from the test, so an out-of-range
  // row skips the click and the test's own later checks are what fail.
  ASSERT_LT(row, dialog->rows().size());
  click(dialog->rows().at(row));
}

// Gives one entry per row, in the dialog's row order, true where the row is ticked, so a whole
// tick pattern can be compared at once.
std::vector<bool> ticks(ConfirmCookingWidget* dialog) {
  std::vector<bool> out;
  for (auto* row : dialog->rows()) out.push_back(row->isChecked());
  return out;
}

TEST_F(KitchenPagesTest, TheStartDialogSendsTheTickedLinesInTheOrderTheyWereTicked) {
  openKitchen();
  click(waiting()->startAllButton());
  ConfirmCookingWidget* start = waitForTop<ConfirmStartWidget>();
  ASSERT_NE(start, nullptr);
  settle();
  EXPECT_EQ(start->title(), QStringLiteral("Xác nhận nấu"));
  // The start dialog takes a third of the window's width.
  EXPECT_EQ(start->width(), frame().width() / 3);
  // Six table rows share eight portions, and figures reads as "chosen / total".
  EXPECT_EQ(ticks(start), std::vector<bool>(6, true)) << "every line ticked at first";
  EXPECT_EQ(start->figures(), QStringLiteral("8 / 8"));
  // The visible texts run as title, count label and count, then for each row its dish, its table
  // and its note, if it has one.
  EXPECT_EQ(texts(visibleTexts(start)),
            (std::vector<std::string>{"Xác nhận nấu", "SL đang chọn", "8 / 8", "Lẩu thái hải sản", "Bàn VIP 1",
                                      "Nem rán", "Bàn 2", "Cá kho tộ", "Bàn Sân vườn", "Bún chả Hà Nội",
                                      "Bàn 4", "Cơm rang dưa bò", "Bàn 4", "Không hành", "Salad rau trộn",
                                      "Bàn 7", "Sốt riêng"}));
  // Expects no control without an accessible name.
  EXPECT_EQ(texts(unnamedControls(start)), std::vector<std::string>{});
  saveScreenshot(&frame(), QStringLiteral("kitchen_confirm_start"));

  // Unticking row 3 takes 8 down to 5, so that line carries 3 portions.
  tapRow(start, 3);  // Bún chả off
  EXPECT_EQ(start->figures(), QStringLiteral("5 / 8"));
  // Row 0 carries 1 portion: 5 - 1 + 3 gives the 7 checked after row 3 is ticked again.
  tapRow(start, 0);  // Lẩu thái off
  tapRow(start, 3);  // Bún chả on again, now last
  EXPECT_EQ(ticks(start), (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_EQ(start->figures(), QStringLiteral("7 / 8"));

  // Counted before sending, so the reload that follows can be checked as exactly one more load.
  const qsizetype loads = orderLoads();
  click(buttonWithText(start, QStringLiteral("Xác nhận")));
  ASSERT_TRUE(spinUntil([&] { return !statusBodies().isEmpty(); }));
  // The combo's part is named under its combo, the plain lines under their own ids, in ticking order.
  EXPECT_EQ(rawStatusBodies(), QStringList{statusBody({{keyOf(1503, 115), {idOf(1503, 115)}},
                                                       {idOf(1514, 106), {}},
                                                       {idOf(1507, 103), {}},
                                                       {idOf(1510, 203), {}},
                                                       {idOf(1507, 102), {}}},
                                                      3)});
  // After the success notice the dialog closes, leaving only the root route, and the page reloads
  // its kitchen set.
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
  EXPECT_TRUE(spinUntil([&] { return orderLoads() == loads + 1; }));
}

// Both cases send status 4, while the start dialog sends 3.
TEST_F(KitchenPagesTest, TheFinishDialogCoversOneChipsDishOrTheWholeStrip) {
  openKitchen();
  struct Case {
    const char* what;
    std::function<void()> open;
    int rows;
    QString figures;
    std::function<QString()> body;
  };
  // The chip case lists one dish for two tables (3 portions); the strip case lists all seven lines
  // being cooked (9 portions).
  const Case cases[] = {
      {"a chip: its dish alone, both tables",
       [&] { click(chip(QStringLiteral("Tôm rang muối"))); }, 2, QStringLiteral("3 / 3"),
       [&] { return statusBody({{idOf(1508, 112), {}}, {idOf(1512, 112), {}}}, 4); }},
      {"the strip's button: every dish being cooked",
       [&] { click(cooking()->finishAllButton()); }, 7, QStringLiteral("9 / 9"),
       [&] {
         return statusBody({{idOf(1508, 104), {}},
                            {idOf(1508, 112), {}},
                            {idOf(1512, 112), {}},
                            {idOf(1507, 116), {}},
                            {idOf(1510, 107), {}},
                            {keyOf(1512, 110), {idOf(1512, 110)}},
                            {keyOf(1503, 101), {idOf(1503, 101)}}},
                           4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // rawStatusBodies reads every request the server has kept, so without clearing, the second
    // case would also see the first case's body.
    server.clearRequests();
    c.open();
    ConfirmCookingWidget* finish = waitForTop<ConfirmFinishWidget>();
    ASSERT_NE(finish, nullptr);
    settle();
    EXPECT_EQ(finish->title(), QStringLiteral("Xác nhận hoàn thành"));
    EXPECT_EQ(ticks(finish), std::vector<bool>(std::size_t(c.rows), true));
    EXPECT_EQ(finish->figures(), c.figures);
    // Only the chip case is captured.
    if (c.rows == 2) saveScreenshot(&frame(), QStringLiteral("kitchen_confirm_finish"));
    click(buttonWithText(finish, QStringLiteral("Xác nhận")));
    ASSERT_TRUE(spinUntil([&] { return !statusBodies().isEmpty(); }));
    EXPECT_EQ(rawStatusBodies(), QStringList{c.body()});
    ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
    // Waits for the reload set off by the success to end, so the next case opens its dialog on
    // settled data.
    ASSERT_TRUE(spinUntil([&] { return !container().read(orderTimeForCookingProvider).isLoading(); }));
    settle();
  }
}

// A confirm with nothing ticked shows a refusal notice and sends nothing.
TEST_F(KitchenPagesTest, AnEmptySelectionIsRefusedAndTheDialogsCloseWithoutSending) {
  openKitchen();
  struct Case {
    const char* what;
    std::function<void()> open;
    QString refusal;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"start, closed by a tap outside", [&] { click(waiting()->startAllButton()); },
       QStringLiteral("Hãy chọn món cần nấu!"),
       [&] { QTest::mouseClick(topRoute()->parentWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); }},
      {"finish, closed with Huỷ", [&] { click(cooking()->finishAllButton()); },
       QStringLiteral("Hãy chọn món cần hoàn thành!"), [&] { click(buttonWithText(topRoute(), QStringLiteral("Huỷ"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ConfirmCookingWidget* dialog = waitForTop<ConfirmCookingWidget>();
    ASSERT_NE(dialog, nullptr);
    settle();
    // Every row starts ticked, so one tap on each unticks them all and leaves a chosen count of 0.
    for (int row = 0; row < dialog->rows().size(); ++row) tapRow(dialog, row);
    EXPECT_TRUE(dialog->figures().startsWith(QStringLiteral("0 / ")));
    click(buttonWithText(dialog, QStringLiteral("Xác nhận")));
    settle();
    EXPECT_EQ(notice(), c.refusal);
    EXPECT_EQ(topRoute(), dialog) << "the dialog stays open";
    // A tap inside the dialog does not close it.
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(dialog->width() / 2, 8));
    settle();
    EXPECT_EQ(topRoute(), dialog);
    // One case closes with a tap at (20, 20) on the route's parent, outside the dialog; the other
    // closes with the Huỷ button.
    c.close();
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
    // Gives a late status request time to reach the server before the check that none was sent.
    spinFor(50);
    EXPECT_TRUE(statusBodies().isEmpty());
  }
}

// The dialog keeps the lines and ticks it opened with, even while the page behind it redraws from
// new data.
TEST_F(KitchenPagesTest, ANoticeWhileADialogIsOpenReloadsThePageBehindButLeavesTheDialogAsItWas) {
  openKitchen();
  click(waiting()->startAllButton());
  ConfirmCookingWidget* start = waitForTop<ConfirmStartWidget>();
  ASSERT_NE(start, nullptr);
  settle();
  tapRow(start, 3);  // Bún chả off
  // ASSERT here, because the later checks compare against this 5 / 8 state.
  ASSERT_EQ(start->figures(), QStringLiteral("5 / 8"));

  // A waiter asks to cancel a dish and, at the same time, Bàn 8's braised fish reaches the kitchen.
  line(1511, 106)["status"] = 2;
  const qsizetype loads = orderLoads();
  // The cancel notice makes the page show its notice and load the kitchen set again.
  publish("cancel line item 7044");
  ASSERT_TRUE(waitForNotice(QStringLiteral("Có yêu cầu huỷ món mới!")));
  ASSERT_TRUE(spinUntil([&] { return orderLoads() > loads; }));
  // The fish box grows to 2 only once the reload has picked up the second table's line marked as
  // sent.
  ASSERT_TRUE(spinUntil([&] { return box(QStringLiteral("Cá kho tộ")) && box(QStringLiteral("Cá kho tộ"))->quantity() == 2; }))
      << "the page behind the dialog shows the new data";
  saveScreenshot(&frame(), QStringLiteral("kitchen_notice_over_dialog"));

  EXPECT_EQ(topRoute(), start) << "the dialog is still open";
  // Still six rows: the fish line that arrived after the dialog opened is not added.
  EXPECT_EQ(start->rows().size(), 6) << "with the lines it was given";
  EXPECT_EQ(start->figures(), QStringLiteral("5 / 8"));
  EXPECT_EQ(ticks(start), (std::vector<bool>{true, true, true, false, true, true}));
  click(buttonWithText(start, QStringLiteral("Xác nhận")));
  ASSERT_TRUE(spinUntil([&] { return !statusBodies().isEmpty(); }));
  // The body holds the five lines still ticked, in row order, led by row 0's combo part and
  // without row 3's Bún chả.
  EXPECT_EQ(rawStatusBodies(), QStringList{statusBody({{keyOf(1512, 105), {idOf(1512, 105)}},
                                                       {keyOf(1503, 115), {idOf(1503, 115)}},
                                                       {idOf(1514, 106), {}},
                                                       {idOf(1507, 103), {}},
                                                       {idOf(1510, 203), {}}},
                                                      3)});
}

// The chosen count adds the lines' quantities, which come from the server as any 64-bit number:
// it stops at the ends of the range, as the dialog's total does, instead of wrapping round.
class ConfirmQuantityTest : public WidgetTest {
 protected:
  // The dialog under test is a plain widget shown in the test frame, so only the frame is built.
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame();
  }
};

// The sum stops at the 64-bit limits: max + max and max + 1 both stay at max, and min + min stays
// at min.
TEST_F(ConfirmQuantityTest, TheChosenCountOfLinesAtTheEndsOfTheRangeStopsThere) {
  constexpr qint64 kMost = std::numeric_limits<qint64>::max();
  constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
  struct Case {
    const char* name;
    QList<qint64> quantities;  // of one dish's lines, one table each
    qint64 chosen;             // all ticked
    qint64 firstAlone;         // the others unticked
  };
  const Case cases[] = {
      {"two at the largest", {kMost, kMost}, kMost, kMost},
      {"the largest and one more", {kMost, 1}, kMost, kMost},
      {"two at the least", {kLeast, kLeast}, kLeast, kLeast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<LineItemModel> lines;
    for (const qint64 quantity : c.quantities) {
      LineItemModel line;
      // Ids run 1, 2, …, and each line gets a table with the same id, so every line is its own
      // row.
      line.id = lines.size() + 1;
      line.itemId = 7;
      line.name = QStringLiteral("Phở bò");
      line.quantity = quantity;
      line.table = TableModel{.id = line.id, .name = QString::number(line.id)};
      lines << line;
    }
    // The dish is the first line, with quantityJoin set to the expected sum, which the dialog
    // shows as its total.
    LineItemModel dish = lines.first();
    dish.quantityJoin = c.chosen;
    // The callback ignores the lines it is given, because this test never confirms.
    ConfirmStartWidget dialog({dish}, {lines}, [](QList<LineItemModel>) {});
    dialog.show();
    EXPECT_EQ(dialog.selectedQuantity(), c.chosen);
    // With every row ticked, the chosen count equals the total, so both sides of the figures
    // match.
    EXPECT_EQ(dialog.figures().toStdString(), std::to_string(c.chosen) + " / " + std::to_string(c.chosen));
    // Unticking every row after the first leaves the first line's own quantity as the chosen
    // count.
    for (int row = 1; row < dialog.rows().size(); ++row) click(dialog.rows().at(row));
    EXPECT_EQ(dialog.selectedQuantity(), c.firstAlone);
  }
}

}  // namespace
