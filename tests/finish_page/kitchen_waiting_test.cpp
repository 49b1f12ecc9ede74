/*
 * Tests the kitchen-waiting view of the return page: one box per dish with the age of each cooked
 * portion, and the three ways to cancel portions (one row, several of a dish, or all surplus).
 * KitchenWaitingTest opens the page on that view and reads boxes, rows and the choice dialog as
 * plain text, so each test can compare them with literal lists. Each cancel runs in a fixed order:
 * a choice dialog or a refusal, then the confirm question, then the request and the success
 * notice. cancels() checks which ids were posted.
 */
#include "finish_page_fixture.h"

#include "features/pages/finish/kitchen_waiting_dialogs.h"
#include "features/pages/finish/kitchen_waiting_record_widget.h"
#include "features/widgets/filled_button.h"

#include <QCheckBox>

using namespace finish_page_test;

namespace {

// Text of the confirm question (ConfirmActionDialog) shown before any cancel request is sent.
const QString kNoUndo = QStringLiteral("Khi xoá bỏ sẽ không thể khôi phục lại được, bạn có chắc chắn không?");
// Text of the MessageDialog shown when a cancel would take a dish below what its open lines still
// need.
const QString kNotEnough = QStringLiteral("Không thể huỷ nếu số lượng trong bếp chờ nhỏ hơn số lượng cần trả đồ");

}  // namespace

class KitchenWaitingTest : public FinishPageTest {
 protected:
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void. Callers must ASSERT the returned pointer themselves.
  KitchenWaitingWidget* openWaitingView(const ReturnPageSetup& setup = {}) {
    openReturnPage(setup);
    click(body()->rail()->entry(FinishViewType::waiting));
    auto* waiting = view<KitchenWaitingWidget>();
    EXPECT_NE(waiting, nullptr);
    return waiting;
  }
  // Finds the box by its dish title. A missing box yields null, which recordRows turns into an
  // empty list.
  QWidget* dishBox(const QString& name) { return boxTitled(view<KitchenWaitingWidget>()->boxes(), name); }
  static QList<KitchenWaitingRecordWidget*> recordRows(QWidget* box) {
    return box ? box->findChildren<KitchenWaitingRecordWidget*>() : QList<KitchenWaitingRecordWidget*>();
  }
  // "age" or "age cancelled" of each portion of the box, in order.
  static QStringList readPortions(QWidget* box) {
    QStringList out;
    // Rows come in findChildren order, which the expected lists take as the on-screen order of the
    // portions.
    for (KitchenWaitingRecordWidget* row : recordRows(box))
      out << (row->cancelledText().isEmpty() ? row->ageText() : row->ageText() + QLatin1Char(' ') + row->cancelledText());
    return out;
  }
  void removePortion(QWidget* box, int index) {
    click(recordRows(box).at(index)->removeButton());
    // Lets the press run through the event loop so that the refusal or question it opens is on top
    // before the caller waits for it.
    spinTurns();
  }
  // Null when the top route is not one of the choice dialogs; readChoice then returns an empty
  // list.
  KitchenDoneChoiceDialog* choiceDialog() { return qobject_cast<KitchenDoneChoiceDialog*>(topRoute()); }
  // "dish name" and "minutes phút trước [x]" lines of the choice dialog, as a cook reads it.
  QStringList readChoice() {
    QStringList out;
    KitchenDoneChoiceDialog* dialog = choiceDialog();
    if (!dialog) return out;
    // Dish names and their checks are read in one pass, so each name comes out followed by its own
    // portions, as in the dialog.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      // The object name is taken as proof of the widget's type, so the casts only hold while the
      // dialog keeps these names for these types.
      if (w->objectName() == QStringLiteral("dishName")) out << static_cast<QLabel*>(w)->text();
      if (w->objectName() == QStringLiteral("chooseRecord")) {
        auto* check = static_cast<QCheckBox*>(w);
        out << check->text() + (check->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
      }
    }
    return out;
  }
  // Holds every body posted since the last clearRequests, so tests clear between cancels to
  // compare one request at a time.
  QList<Json> cancels() const { return bodiesTo(QStringLiteral("/v1/cancel-kitchen-done")); }
};

TEST_F(KitchenWaitingTest, TheDemoRestaurantsPortionsAndItsSurplusCancelledAtOnce) {
  KitchenWaitingWidget* waiting = openWaitingView();
  ASSERT_NE(waiting, nullptr);
  // The waiting view does not filter by printer location, so the chooser is hidden there.
  EXPECT_FALSE(body()->filterBar()->locationChooser()->isVisible());
  // Every control must carry an object name, since the tests find buttons by name.
  EXPECT_EQ(unnamedControls(page()), QStringList());
  // One box per dish in the order of the records; portions against what all open lines need.
  QStringList headers;
  for (const auto& group : waiting->groups())
    headers << group.records.first().name + QLatin1Char(' ') + QString::number(group.records.size()) + QLatin1Char('/') +
                   QString::number(group.need);
  // Each header reads as portions/need. Cancelled dishes read 1/0 because no open line needs them.
  EXPECT_EQ(headers, (QStringList{"Phở bò tái 2/4", "Nem rán 1/2", "Canh chua cá lóc 1/1", "Nước dừa 3/3",
                                  "Mực chiên giòn 1/0", "Gà nướng mật ong 1/0", "Bia Hà Nội 1/4"}));
  QWidget* pho = dishBox(QStringLiteral("Phở bò tái"));
  ASSERT_NE(pho, nullptr);
  EXPECT_EQ(headerOf(pho)->chip(), QStringLiteral("2/4"));
  EXPECT_EQ(readPortions(pho), (QStringList{"38p", "37p"}));
  EXPECT_EQ(readPortions(dishBox(QStringLiteral("Mực chiên giòn"))), (QStringList{"20p Món bị huỷ"}));
  saveScreenshot(&frame(), QStringLiteral("finish_kitchen_waiting"));

  // All surplus: the two cancelled dishes nobody waits for.
  click(waiting->cancelAllButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmCancelAllKitchenDoneWidget")));
  EXPECT_EQ(choiceDialog()->title(), QStringLiteral("Xác nhận huỷ"));
  EXPECT_EQ(choiceDialog()->counterText(), QStringLiteral("2 / 2"));
  EXPECT_EQ(readChoice(), (QStringList{"Mực chiên giòn", "20 phút trước [x]", "Gà nướng mật ong", "45 phút trước [x]"}));
  // A third of the frame, e.g. a 1200 px frame gives qRound(396.0) = 396.
  EXPECT_EQ(choiceDialog()->width(), qRound(frame().width() * 0.33)) << "a third of the screen";
  EXPECT_EQ(unnamedControls(choiceDialog()), QStringList());
  saveScreenshot(&frame(), QStringLiteral("finish_kitchen_waiting_cancel_all"));
  pressInDialog(QStringLiteral("Xác nhận"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  EXPECT_EQ(topMessage(), kNoUndo);
  saveScreenshot(&frame(), QStringLiteral("finish_kitchen_waiting_confirm"));
  // Cleared first so the wait below matches the notice this confirm produces, not an earlier one.
  clearNotice();
  pressInDialog(QStringLiteral("Đồng ý"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  // Only the two dishes needed by nobody are surplus in the demo data, so the request holds just
  // their ids.
  EXPECT_EQ(cancels(), QList<Json>{(Json{{"ids", {9008, 9009}}})});
  // The shell on top means no dialog and no overlay is left open.
  EXPECT_EQ(topRoute(), shell.data()) << "both dialogs and the overlay have closed";
  // The cancelled portions stay until the data set reloads.
  EXPECT_NE(dishBox(QStringLiteral("Mực chiên giòn")), nullptr);
}

TEST_F(KitchenWaitingTest, OnePortionSeveralOfADishOrAllSurplusWithTheirChecks) {
  const TableModel t1 = table(1, QStringLiteral("Bàn 1"));
  // Phở: 3 portions, 2 needed. Nem: 2 and 2. Squid: cancelled, nobody waits. Beer: cooked 30,
  // 20 and 25 minutes ago, 1 needed.
  serve({call(1801, t1, 40,
              {line(1, 101, QStringLiteral("Phở bò tái"), 2), line(2, 115, QStringLiteral("Nem rán"), 2),
               line(3, 307, QStringLiteral("Bia Hà Nội"), 1, 2)})},
        {cooked(9301, 101, QStringLiteral("Phở bò tái"), 10), cooked(9302, 101, QStringLiteral("Phở bò tái"), 5),
         cooked(9303, 101, QStringLiteral("Phở bò tái"), 0), cooked(9311, 115, QStringLiteral("Nem rán"), 8),
         cooked(9312, 115, QStringLiteral("Nem rán"), 7), cooked(9321, 108, QStringLiteral("Mực chiên giòn"), 61, 2),
         cooked(9332, 307, QStringLiteral("Bia Hà Nội"), 25), cooked(9333, 307, QStringLiteral("Bia Hà Nội"), 20),
         cooked(9331, 307, QStringLiteral("Bia Hà Nội"), 30)});
  KitchenWaitingWidget* waiting = openWaitingView();
  ASSERT_NE(waiting, nullptr);
  QWidget* pho = dishBox(QStringLiteral("Phở bò tái"));
  QWidget* nem = dishBox(QStringLiteral("Nem rán"));
  ASSERT_TRUE(pho && nem);
  EXPECT_EQ(headerOf(pho)->chip(), QStringLiteral("3/2"));
  EXPECT_EQ(headerOf(nem)->chip(), QStringLiteral("2/2"));
  EXPECT_EQ(headerOf(dishBox(QStringLiteral("Mực chiên giòn")))->chip(), QStringLiteral("1/0"));
  EXPECT_EQ(readPortions(pho), (QStringList{"10p", "5p", "0p"}));
  EXPECT_EQ(readPortions(dishBox(QStringLiteral("Mực chiên giòn"))), (QStringList{"61p Món bị huỷ"}));

  // Nem has no surplus: a single cancel is refused.
  removePortion(nem, 0);
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  EXPECT_EQ(topMessage(), kNotEnough);
  pressInDialog(QStringLiteral("Xác nhận"));

  // One portion of Phở, the one pressed (not the oldest); "Huỷ" first sends nothing.
  removePortion(pho, 1);
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  EXPECT_EQ(topDialog()->title(), QStringLiteral("Xác nhận"));
  EXPECT_EQ(topMessage(), kNoUndo);
  pressInDialog(QStringLiteral("Huỷ"));
  // Gives a request time to go out, so the empty check below can tell that "Huỷ" sent nothing.
  spinFor(100);
  EXPECT_TRUE(cancels().isEmpty());
  removePortion(pho, 1);
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  clearNotice();
  pressInDialog(QStringLiteral("Đồng ý"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  EXPECT_EQ(cancels(), QList<Json>{(Json{{"ids", {9302}}})});
  // Clears the log so the next cancels() holds only the next request.
  server->clearRequests();

  // Several of Phở: all start chosen, which is more than its surplus of 1.
  click(pho->findChild<QAbstractButton*>(QStringLiteral("chooseCancel")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmRemoveMultiKitchenDoneWidget")));
  EXPECT_EQ(choiceDialog()->title(), QStringLiteral("Xác nhận huỷ"));
  EXPECT_EQ(choiceDialog()->counterText(), QStringLiteral("3 / 3"));
  EXPECT_EQ(readChoice(),
            (QStringList{"Phở bò tái", "10 phút trước [x]", "5 phút trước [x]", "0 phút trước [x]"}));
  saveScreenshot(&frame(), QStringLiteral("finish_kitchen_waiting_dish_dialog"));
  pressInDialog(QStringLiteral("Xác nhận"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  EXPECT_EQ(topMessage(), kNotEnough);
  saveScreenshot(&frame(), QStringLiteral("finish_kitchen_waiting_dish_refused"));
  pressInDialog(QStringLiteral("Xác nhận"));
  // After a refusal the choice dialog stays open, so the cook can change the choice.
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmRemoveMultiKitchenDoneWidget"))) << "the dialog stays";
  // None chosen: the notice; then only the newest.
  for (QCheckBox* check : choiceDialog()->checks()) click(check);
  EXPECT_EQ(choiceDialog()->counterText(), QStringLiteral("0 / 3"));
  pressInDialog(QStringLiteral("Xác nhận"));
  // With nothing chosen only a notice appears; no question is asked and the dialog stays on top.
  EXPECT_EQ(notice(), QStringLiteral("Hãy chọn món cần huỷ!"));
  EXPECT_EQ(topRoute()->objectName(), QStringLiteral("ConfirmRemoveMultiKitchenDoneWidget"));
  // Index 2 is the 0-minute portion, 9303, the newest of Phở.
  click(choiceDialog()->checks().at(2));
  EXPECT_EQ(choiceDialog()->counterText(), QStringLiteral("1 / 3"));
  pressInDialog(QStringLiteral("Xác nhận"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  EXPECT_EQ(topMessage(), kNoUndo);
  clearNotice();
  pressInDialog(QStringLiteral("Đồng ý"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  EXPECT_EQ(cancels(), QList<Json>{(Json{{"ids", {9303}}})});
  EXPECT_EQ(topRoute(), shell.data());
  server->clearRequests();

  // All surplus: Phở's oldest, the squid nobody waits for, the two oldest beers.
  click(waiting->cancelAllButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmCancelAllKitchenDoneWidget")));
  EXPECT_EQ(readChoice(), (QStringList{"Phở bò tái", "10 phút trước [x]", "Mực chiên giòn", "61 phút trước [x]",
                                       "Bia Hà Nội", "30 phút trước [x]", "25 phút trước [x]"}));
  // Unticked and ticked again, Phở's portion goes last.
  click(choiceDialog()->checks().at(0));
  click(choiceDialog()->checks().at(0));
  // The counter is back to 4 / 4, but the retick moves Phở's portion to the end of the order that
  // is sent.
  EXPECT_EQ(choiceDialog()->counterText(), QStringLiteral("4 / 4"));
  // "Huỷ" on the question leaves the dialog open.
  pressInDialog(QStringLiteral("Xác nhận"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  pressInDialog(QStringLiteral("Huỷ"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmCancelAllKitchenDoneWidget")));
  EXPECT_TRUE(cancels().isEmpty());
  pressInDialog(QStringLiteral("Xác nhận"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  clearNotice();
  pressInDialog(QStringLiteral("Đồng ý"));
  ASSERT_TRUE(waitForNotice(QStringLiteral("Thành công!")));
  // Ids go in choice order: squid, the two beers, then Phở's portion that was ticked last.
  EXPECT_EQ(cancels(), QList<Json>{(Json{{"ids", {9321, 9331, 9332, 9301}}})});
  EXPECT_EQ(topRoute(), shell.data());
}

TEST_F(KitchenWaitingTest, ATapOutsideClosesTheDialogAndARefusalIsShown) {
  const TableModel t1 = table(1, QStringLiteral("Bàn 1"));
  serve({call(1901, t1, 10, {line(1, 101, QStringLiteral("Phở bò tái"), 2)})},
        {cooked(9401, 101, QStringLiteral("Phở bò tái"), 3), cooked(9402, 101, QStringLiteral("Phở bò tái"), 2),
         cooked(9411, 115, QStringLiteral("Nem rán"), 1)});
  KitchenWaitingWidget* waiting = openWaitingView();
  ASSERT_NE(waiting, nullptr);
  click(dishBox(QStringLiteral("Phở bò tái"))->findChild<QAbstractButton*>(QStringLiteral("chooseCancel")));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmRemoveMultiKitchenDoneWidget")));
  // A tap on the dimmed barrier around the card.
  QWidget* barrier = choiceDialog()->parentWidget();
  // A point near the barrier's corner, away from the card, counts as a tap outside.
  QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_TRUE(spinUntil([&] { return topRoute() == shell.data(); })) << "a tap outside closes it";
  // "Huỷ" closes it too.
  click(waiting->cancelAllButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmCancelAllKitchenDoneWidget")));
  // Phở has 2 portions against a need of 2, so no surplus. Nem has a portion but no open line, so
  // it is the only surplus.
  EXPECT_EQ(readChoice(), (QStringList{"Nem rán", "1 phút trước [x]"}));
  pressInDialog(QStringLiteral("Huỷ"));
  EXPECT_EQ(topRoute(), shell.data());

  // The server refuses: the page's error dialog with the action's prefix.
  server->setAnswer(QStringLiteral("POST"), QStringLiteral("/v1/cancel-kitchen-done"),
                    FakeAnswer::json(Json{{"message", "lỗi"}}, 500));
  click(waiting->cancelAllButton());
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmCancelAllKitchenDoneWidget")));
  pressInDialog(QStringLiteral("Xác nhận"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("ConfirmActionDialog")));
  pressInDialog(QStringLiteral("Đồng ý"));
  ASSERT_TRUE(waitForDialog(QStringLiteral("MessageDialog")));
  // The error names the page and the action, then the status code with its text.
  EXPECT_EQ(topMessage(), QStringLiteral("Trả đồ > Huỷ món bếp chờ\n500 - Lỗi máy chủ nội bộ"));
  // The request was still sent before the server refused it.
  EXPECT_EQ(cancels(), QList<Json>{(Json{{"ids", {9411}}})});
  pressInDialog(QStringLiteral("Xác nhận"));
  // The error closes the overlay together with its own dialog.
  EXPECT_EQ(topRoute(), shell.data()) << "the overlay closed with the error";
}

TEST_F(KitchenWaitingTest, NoSurplusGivesANoticeAndNoRecordOnlyThePlaceholder) {
  const TableModel t1 = table(1, QStringLiteral("Bàn 1"));
  serve({call(2001, t1, 10, {line(1, 115, QStringLiteral("Nem rán"), 2)})},
        {cooked(9501, 115, QStringLiteral("Nem rán"), 3), cooked(9502, 115, QStringLiteral("Nem rán"), 2)});
  KitchenWaitingWidget* waiting = openWaitingView();
  ASSERT_NE(waiting, nullptr);
  // Nem has 2 portions against a need of 2, so there is no surplus: only a notice appears, with no
  // dialog.
  click(waiting->cancelAllButton());
  EXPECT_EQ(notice(), QStringLiteral("Không có món dư thừa"));
  EXPECT_EQ(topRoute(), shell.data());

  // The same call is served with no cooked records, so after the reload the view has no portion at
  // all.
  serve({call(2001, t1, 10, {line(1, 115, QStringLiteral("Nem rán"), 2)})});
  reload();
  EXPECT_TRUE(waiting->showsEmpty());
  EXPECT_FALSE(waiting->cancelAllButton()->isVisible());
  // The rail badge counts waiting portions, so it drops to 0 with the placeholder.
  EXPECT_EQ(body()->rail()->entry(FinishViewType::waiting)->badge(), 0);
  saveScreenshot(&frame(), QStringLiteral("finish_kitchen_waiting_empty"));
}
