// One dish sent to the kitchen in 3,000 lines of one order call, so that its opened box lists them
// all: the list builds the rows in its view only, scrolls to the last line, and that line's own
// start button sends it alone.

#include "kitchen_fixture.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

using namespace kitchen_test;

namespace {

constexpr int kLines = 3000;
constexpr qint64 kFirstLine = 60000;

class KitchenLongBoxTest : public KitchenPagesTest {
 protected:
  // The braised fish of Bàn 8 (call 1511), sent in 3,000 lines, every fifth with a note.
  void SetUp() override {
    KitchenPagesTest::SetUp();
    const Json fish = line(1511, 106);
    for (Json& call : orders["data"]) {
      if (call["id"] != 1511) continue;
      Json lines = Json::array();
      for (int i = 0; i < kLines; ++i) {
        Json l = fish;
        l["id"] = kFirstLine + i;
        l["status"] = 2;
        l["quantity"] = 1 + i % 2;
        l["notes"] = i % 5 == 0 ? "Kho nhạt" : "";
        lines.push_back(l);
      }
      for (const Json& other : call["line_items"])
        if (other["item_id"] != 106) lines.push_back(other);
      call["line_items"] = lines;
    }
  }

  BoxDishCookingWidget* openFish() {
    openKitchen();
    BoxDishCookingWidget* fish = box(QStringLiteral("Cá kho tộ"));
    if (!fish) return nullptr;
    click(fish->header());
    settle();
    return box(QStringLiteral("Cá kho tộ"));
  }
  static QAbstractScrollArea* listOf(QWidget* box) {
    return box->findChild<QAbstractScrollArea*>(QStringLiteral("dishRows"));
  }
};

TEST_F(KitchenLongBoxTest, TheOpenedBoxBuildsTheRowsInItsViewOnly) {
  BoxDishCookingWidget* fish = openFish();
  ASSERT_NE(fish, nullptr);
  ASSERT_TRUE(fish->isExpanded());
  EXPECT_EQ(fish->sources().size(), kLines + 1) << "the demo's other fish line too";
  QAbstractScrollArea* list = listOf(fish);
  ASSERT_NE(list, nullptr);
  for (int value : {0, list->verticalScrollBar()->maximum()}) {
    list->verticalScrollBar()->setValue(value);
    settle();
    EXPECT_LT(fish->findChildren<QWidget*>(QStringLiteral("dishLine")).size(), 200) << "rows built at " << value;
  }
}

TEST_F(KitchenLongBoxTest, TheLastLineScrolledToIsStartedByItsOwnButton) {
  BoxDishCookingWidget* fish = openFish();
  ASSERT_NE(fish, nullptr);
  QAbstractScrollArea* list = listOf(fish);
  ASSERT_NE(list, nullptr);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  settle();
  const LineItemModel last = fish->sources().last();
  QWidget* lastButton = nullptr;
  int lowest = -1;
  for (QAbstractButton* button : fish->lineStartButtons()) {
    if (!button->isVisible()) continue;
    const int y = button->mapTo(list->viewport(), QPoint()).y();
    if (y < list->viewport()->height() && y > lowest) {
      lowest = y;
      lastButton = button;
    }
  }
  ASSERT_NE(lastButton, nullptr) << "a start button in view at the end";
  click(lastButton);
  ASSERT_TRUE(spinUntil([&] { return !statusBodies().isEmpty(); }));
  EXPECT_EQ(rawStatusBodies().last(), statusBody({{QString::number(last.id), {}}}, 3));
}

}  // namespace
