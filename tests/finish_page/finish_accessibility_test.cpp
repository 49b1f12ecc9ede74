// The return page as a screen reader reads it: every line row, box header, order-call head, rail
// entry, cooked-dishes card and kitchen-waiting portion says what it draws, its figures included, and
// says the new figures once the selection or the clock changes them.

#include "finish_page_fixture.h"

#include "features/pages/finish/kitchen_waiting_record_widget.h"
#include "features/pages/finish/view_kitchen_done_widget.h"
#include "support/screen_reader.h"

using namespace finish_page_test;

TEST_F(FinishPageTest, EachRowAndBoxSaysWhatItDrawsAndTheNewFiguresAfterASelection) {
  openReturnPage();
  auto* byTable = view<FinishViewByTableWidget>();
  ASSERT_NE(byTable, nullptr);
  EXPECT_GT(expectEachSaysWhatItDraws<FinishLineItemWidget>(page()), 4);
  EXPECT_GT(expectEachSaysWhatItDraws<FinishBoxHeaderWidget>(page()), 2);
  EXPECT_GT(expectEachSaysWhatItDraws<QWidget>(page(), QStringLiteral("orderCallHeader")), 2);
  // The line rows name their dish and tell how much of it the stock covers; a box header its count.
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Bia Hà Nội")), "1/4");
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Bàn: VIP 1")), "4");
  // The rail: "Bếp chờ" says the cooked portions its badge counts.
  EXPECT_EQ(expectEachSaysWhatItDraws<FinishRailEntry>(page()), 3);
  EXPECT_EQ(saidAfter(body()->rail(), QStringLiteral("Bếp chờ")), "10");

  // The cooked-dishes panel: each card its dish and the portions.
  click(byTable->kitchenDone()->tile());
  spinTurns();
  EXPECT_EQ(expectEachSaysWhatItDraws<QWidget>(page(), QStringLiteral("KitchenDoneLineWidget")), 7);
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Nước dừa")), "3");

  // By dish: the header tells cooked portions against the need, each row its figure and how long
  // the call has waited (42 and 25 minutes against a wish of 15).
  click(body()->rail()->entry(FinishViewType::dish));
  auto* byDish = view<FinishViewByDishWidget>();
  ASSERT_NE(byDish, nullptr);
  spinTurns();
  EXPECT_GT(expectEachSaysWhatItDraws<FinishLineItemWidget>(page()), 4);
  EXPECT_GT(expectEachSaysWhatItDraws<FinishBoxHeaderWidget>(page()), 4);
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Phở bò tái")), "2/4");
  QWidget* pho = boxTitled(byDish->boxes(), QStringLiteral("Phở bò tái"));
  ASSERT_NE(pho, nullptr);
  const QList<FinishLineItemWidget*> rows = rowsOf(pho);
  ASSERT_EQ(rows.size(), 2);
  const auto says = [&](FinishLineItemWidget* row) {
    const auto element = elementOf(readAloud(page()), row);
    return element ? element->description : QStringLiteral("(not reached)");
  };
  EXPECT_EQ(says(rows[0]), QStringLiteral("2/2, -27p"));
  EXPECT_EQ(says(rows[1]), QStringLiteral("2/2, -10p"));

  // The two portions go to the first table: the second row now reads, and says, 0/2.
  click(rows[0]);
  spinTurns();
  ASSERT_EQ(state().lineItemSelects.size(), 1);
  EXPECT_EQ(says(rows[0]), QStringLiteral("2/2, -27p"));
  EXPECT_EQ(says(rows[1]), QStringLiteral("0/2, -10p"));
  EXPECT_GT(expectEachSaysWhatItDraws<FinishLineItemWidget>(page()), 4);
}

TEST_F(FinishPageTest, TheKitchenWaitingViewSaysEachDishsPortionsAgainstItsNeedAndEachPortionsAge) {
  openReturnPage();
  click(body()->rail()->entry(FinishViewType::waiting));
  auto* waiting = view<KitchenWaitingWidget>();
  ASSERT_NE(waiting, nullptr);
  spinTurns();
  EXPECT_GT(expectEachSaysWhatItDraws<FinishBoxHeaderWidget>(page()), 2);
  EXPECT_GT(expectEachSaysWhatItDraws<KitchenWaitingRecordWidget>(page()), 2);
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Phở bò tái")), "2/4");
  // A portion is named by its age; it says its one portion and, for a cancelled dish, that mark.
  EXPECT_EQ(saidAfter(page(), QStringLiteral("20p")), "1, Món bị huỷ");

  // Five and a half minutes on, the oldest Phở portion says its new age in whole minutes.
  QWidget* pho = boxTitled(waiting->boxes(), QStringLiteral("Phở bò tái"));
  ASSERT_NE(pho, nullptr);
  auto* oldest = pho->findChildren<KitchenWaitingRecordWidget*>().value(0);
  ASSERT_NE(oldest, nullptr);
  oldest->setReference(demoMadeAt.addMicroseconds(5 * 60'000'000LL + 30'000'000LL));
  const auto element = elementOf(readAloud(page()), oldest);
  ASSERT_TRUE(element.has_value());
  EXPECT_EQ(element->name, QStringLiteral("43p"));
  EXPECT_TRUE(saysWhatIsDrawn(*element, paintedTexts(oldest)));
}
