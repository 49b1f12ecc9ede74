// The overview as a screen reader reads it: every line row (with its cancel requests), combo
// part, dish box, print-error card, elapsed-time chip and waiter line says what it draws, and the
// chips say their new minutes when the five-second clock moves them.

#include "dashboard_page_fixture.h"

#include "features/pages/dashboard/box_item_printer_widget.h"
#include "features/pages/dashboard/request_cancel_widget.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/item_quantity_widget.h"
#include "support/screen_reader.h"

using namespace dashboard_page_test;

namespace {

// A line row draws its quantity, name and note; the request rows under it belong to what it says.
QStringList drawnForLine(QAbstractButton* row) {
  QStringList drawn = paintedTexts(row);
  if (auto* requests = row->parentWidget()->findChild<RequestCancelWidget*>(QString(), Qt::FindDirectChildrenOnly))
    drawn += paintedTexts(requests);
  return drawn;
}

int expectEachLineRowSaysWhatItDraws(QWidget* page) {
  return expectEachSaysWhatItDraws<QAbstractButton>(page, QStringLiteral("lineRow"), drawnForLine);
}

}  // namespace

TEST_F(DashboardPageTest, EachLineRowSaysItsQuantityNoteAndCancelRequestsAsDrawn) {
  LocalStorage::insertItemsPrintError(
      {LineItemModel{.id = 90001, .name = QStringLiteral("Bia Hà Nội"), .quantity = 3, .quantityCancel = 1},
       LineItemModel{.id = 90002, .name = QStringLiteral("Nem rán"), .quantity = 1}});
  openPage();
  EXPECT_GT(expectEachLineRowSaysWhatItDraws(page()), 6);
  // The flan of the VIP table: 4 ordered, the waiter asks to take 2 off.
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Bánh flan")), "4, Yêu cầu huỷ (-2)");
  // The shared pieces say what they draw on their own: quantities, waiters, elapsed minutes.
  EXPECT_GT(expectEachSaysWhatItDraws<ItemQuantityWidget>(page()), 6);
  EXPECT_GT(expectEachSaysWhatItDraws<FitTextLine>(page()), 2);
  EXPECT_GT(expectEachSaysWhatItDraws<BoxTimeDelayWidget>(page()), 2);
  // The print-error strip: each card its dish and the quantity still to print.
  ASSERT_TRUE(page()->printErrors()->isVisible());
  EXPECT_EQ(expectEachSaysWhatItDraws<BoxItemPrinterWidget>(page()), 2);
  EXPECT_EQ(saidAfter(page()->printErrors(), QStringLiteral("Bia Hà Nội")), "2");

  // The cancel view: the requests and the cancel lines that matched nothing say them too.
  chooseView(DashboardViewType::requestCancel);
  EXPECT_GE(expectEachLineRowSaysWhatItDraws(page()), 5);
  EXPECT_EQ(saidAfter(page()->view(), QStringLiteral("Tôm rang muối")), "-1, Khách chờ lâu, Yêu cầu huỷ (-1)");

  // Follow mode: every combo shows all its parts, each saying its quantity.
  chooseView(DashboardViewType::orderTime);
  click(page()->rail()->followCard());
  settle();
  ASSERT_TRUE(state().overview);
  EXPECT_GT(expectEachLineRowSaysWhatItDraws(page()), 6);
  EXPECT_GE(expectEachSaysWhatItDraws<QAbstractButton>(page(), QStringLiteral("comboChildRow")), 3);
}

TEST_F(DashboardPageTest, EachDishBoxSaysItsQuantityRequestsAndStatusChipsAsDrawn) {
  openPage();
  chooseView(DashboardViewType::dish);
  EXPECT_GT(expectEachSaysWhatItDraws<QAbstractButton>(page(), QStringLiteral("dishCard")), 4);
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Bánh flan")), "4, Có 1 yêu cầu huỷ !!!");
  click(page()->rail()->followCard());
  settle();
  EXPECT_GT(expectEachSaysWhatItDraws<QAbstractButton>(page(), QStringLiteral("dishCard")), 4);
  // The beer of two tables, all of it new: its quantity and its one status chip.
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Bia Hà Nội")), "7, 7x");
}

TEST_F(DashboardPageTest, AnElapsedTimeChipSaysItsNewMinutesOnTheFiveSecondClock) {
  clock = clock.addMicroseconds(-60'000'000LL);
  openPage();
  QWidget* birthday = box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", 1505);
  ASSERT_NE(birthday, nullptr);
  auto* chip = birthday->findChild<BoxTimeDelayWidget*>();
  ASSERT_NE(chip, nullptr);
  const auto says = [&] {
    const auto element = elementOf(readAloud(page()), chip);
    return element ? element->name.toStdString() : "(not reached)";
  };
  EXPECT_EQ(says(), "0p");
  clock = clock.addMicroseconds(60'000'000LL);
  homeHolder().updateCurrentTime();
  settle();
  EXPECT_EQ(says(), "-1p");
  EXPECT_EQ(paintedTexts(chip).join(QLatin1Char('|')).toStdString(), "-1p");
}
