// The kitchen page as a screen reader reads it: each dish box's header says its dish, quantity
// and waiting time, each opened table row its quantity and note, each being-cooked chip its dish
// and quantity, each row of the start dialog its table, note and quantity, as drawn; the header
// says the new time once the chip's clock moves.

#include "kitchen_fixture.h"

#include "features/widgets/box_time_delay_widget.h"
#include "support/screen_reader.h"

using namespace kitchen_test;

TEST_F(KitchenPagesTest, EachDishBoxTableRowAndChipSaysWhatItDraws) {
  line(1511, 106)["status"] = 2;  // the braised fish of a second table, with its note, is sent too
  openKitchen();
  EXPECT_GT(expectEachSaysWhatItDraws<QAbstractButton>(page(), QStringLiteral("boxHeader")), 3);
  EXPECT_EQ(expectEachSaysWhatItDraws<ItemsWaitingFinishLineWidget>(page()), 6);
  // Waited 30 minutes with 15 wished; the shrimp cooks for two tables.
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Lẩu thái hải sản")), "1, -15p");
  EXPECT_EQ(saidAfter(cooking(), QStringLiteral("Tôm rang muối")), "3");

  // Opened, the fish box says its two tables, one of them with its note.
  BoxDishCookingWidget* fish = box(QStringLiteral("Cá kho tộ"));
  ASSERT_NE(fish, nullptr);
  click(fish->header());
  settle();
  EXPECT_EQ(expectEachSaysWhatItDraws<QWidget>(fish, QStringLiteral("dishLine")), 2);
  QStringList rows;
  for (QWidget* row : fish->findChildren<QWidget*>(QStringLiteral("dishLine")))
    if (const auto element = elementOf(readAloud(fish), row)) rows << element->description;
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"1", "1, Kho nhạt"}));

  // The start dialog: each table row says its table, note and quantity.
  click(waiting()->startAllButton());
  ConfirmCookingWidget* start = waitForTop<ConfirmCookingWidget>();
  ASSERT_NE(start, nullptr);
  EXPECT_GT(expectEachSaysWhatItDraws<ConfirmCookingLineRow>(start), 3);
  navigator()->closeRoute(start);
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));

  // Ten minutes on, the header says the new waiting time.
  BoxDishCookingWidget* hotpot = box(QStringLiteral("Lẩu thái hải sản"));
  ASSERT_NE(hotpot, nullptr);
  hotpot->timeChip()->setReferenceTime(now.addMicroseconds(10 * 60'000'000LL));
  EXPECT_EQ(saidAfter(page(), QStringLiteral("Lẩu thái hải sản")), "1, -25p");
  const auto header = elementOf(readAloud(page()), hotpot->header());
  ASSERT_TRUE(header.has_value());
  EXPECT_TRUE(saysWhatIsDrawn(*header, paintedTexts(hotpot->header())));
}
