// The dish-control page as a screen reader reads it: in multi-select mode each row says its
// product and whether it is on sale, as drawn, and says the new status after a change.

#include "dish_control_fixture.h"

#include "support/screen_reader.h"

using namespace dish_control_test;

TEST_F(DishControlPageTest, EachMultiSelectRowSaysItsProductAndWhetherItIsOnSale) {
  openPage();
  click(page->search()->multiSelect());
  settle();
  EXPECT_GT(expectEachSaysWhatItDraws<DishControlProductLineMultiSelect>(page), 4);
  EXPECT_EQ(saidAfter(page, QStringLiteral("Phở bò tái")), "Đang bán");
  ASSERT_NE(scrollTo(QStringLiteral("Chả cá Lã Vọng")), nullptr);
  EXPECT_EQ(saidAfter(page, QStringLiteral("Chả cá Lã Vọng")), "Đang khoá bán");

  // Phở marked sold out: after the reload its row says so.
  click(scrollTo(QStringLiteral("Phở bò tái")));
  settle();
  click(page->multiSelect()->actionButton());
  ASSERT_TRUE(spinUntil([&] { return buttonWithText(topRoute(), QStringLiteral("Đồng ý")) != nullptr; }));
  click(buttonWithText(topRoute(), QStringLiteral("Đồng ý")));
  ASSERT_TRUE(spinUntil([&] { return loads() == 2 && page->shows() == DishControlPage::Shows::body; }));
  settle();
  ASSERT_NE(scrollTo(QStringLiteral("Phở bò tái")), nullptr);
  EXPECT_EQ(saidAfter(page, QStringLiteral("Phở bò tái")), "Đang khoá bán");
  EXPECT_GT(expectEachSaysWhatItDraws<DishControlProductLineMultiSelect>(page), 4);
}
