// One order call of 3,000 cooked lines at one table, so that one box of the return page's by-table
// view holds them all: its list scrolls to its last lines, builds the rows in its view only, keeps
// the rows of unchanged lines and its place across a reload that changes one, and a line far down
// is selected by its tap.

#include "finish_page_fixture.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <map>

using namespace finish_page_test;

namespace {

constexpr int kLines = 3000;
constexpr qint64 kFirstLine = 50000;
constexpr qint64 kLastDish = 199;

class FinishLongBoxTest : public FinishPageTest {
 protected:
  // Three dishes in turn, every fifth line with a note; the last line alone of its dish, one
  // portion of which is cooked.
  void SetUp() override {
    FinishPageTest::SetUp();
    QList<LineItemModel> lines;
    for (int i = 0; i < kLines; ++i) {
      const bool last = i == kLines - 1;
      LineItemModel l = line(kFirstLine + i, last ? kLastDish : 101 + i % 3,
                             last ? QStringLiteral("Chè cuối tiệc") : QStringLiteral("Món số %1").arg(i % 3 + 1), 1);
      if (i % 5 == 0) l.notes = QStringLiteral("Ít cay");
      lines << l;
    }
    banquet = call(1700, table(70, QStringLiteral("Tiệc cưới")), 20, lines);
    stock = {cooked(9701, kLastDish, QStringLiteral("Chè cuối tiệc"), 3)};
    serve({banquet}, stock);
  }

  QWidget* bigBox() {
    auto* byTable = view<FinishViewByTableWidget>();
    return byTable ? boxTitled(byTable->boxes(), QStringLiteral("Bàn: Tiệc cưới")) : nullptr;
  }
  QAbstractScrollArea* boxList() {
    QWidget* b = bigBox();
    return b ? b->findChild<QAbstractScrollArea*>(QStringLiteral("ListDishDataWidget")) : nullptr;
  }
  FinishLineItemWidget* rowOf(qint64 id) {
    for (auto* row : rowsOf(bigBox()))
      if (row->isVisible() && row->line().id == id) return row;
    return nullptr;
  }
  // The lines whose rows show in the box's view now, top to bottom.
  QList<qint64> linesInView() {
    QList<qint64> out;
    for (auto* row : rowsInView<FinishLineItemWidget>(boxList())) out << row->line().id;
    return out;
  }
  void scrollTo(int value) {
    boxList()->verticalScrollBar()->setValue(value);
    spinTurns();
  }

  OrderTimeModel banquet;
  QList<KitchenDoneDataModel> stock;
};

TEST_F(FinishLongBoxTest, ItsListScrolledToItsEndShowsTheLastLinesInOrder) {
  openReturnPage();
  ASSERT_NE(boxList(), nullptr);
  EXPECT_EQ(headerOf(bigBox())->chip(), QStringLiteral("3000"));
  scrollTo(boxList()->verticalScrollBar()->maximum());
  const QList<qint64> shown = linesInView();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last(), kFirstLine + kLines - 1) << "the last line ends the list";
  for (int i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1) << "the lines follow each other";
  EXPECT_EQ(rowOf(kFirstLine + kLines - 1)->text(), QStringLiteral("Chè cuối tiệc"));
  scrollTo(0);
  ASSERT_FALSE(linesInView().isEmpty());
  EXPECT_EQ(linesInView().first(), kFirstLine);
}

TEST_F(FinishLongBoxTest, ItBuildsTheRowsInItsViewOnly) {
  openReturnPage();
  ASSERT_NE(boxList(), nullptr);
  for (int value : {0, boxList()->verticalScrollBar()->maximum()}) {
    scrollTo(value);
    EXPECT_LT(rowsOf(bigBox()).size(), 200) << "rows built at " << value;
    EXPECT_GT(linesInView().size(), 3);
  }
}

TEST_F(FinishLongBoxTest, AReloadThatChangesOneLineBuildsThatRowAloneAndKeepsThePlace) {
  openReturnPage();
  ASSERT_NE(boxList(), nullptr);
  const int middle = boxList()->verticalScrollBar()->maximum() / 2;
  scrollTo(middle);
  const QList<qint64> before = linesInView();
  ASSERT_GT(before.size(), 3);
  std::map<qint64, QPointer<FinishLineItemWidget>> rows;
  for (qint64 id : before) rows[id] = rowOf(id);
  const qint64 changed = before[before.size() / 2];
  banquet.items[int(changed - kFirstLine)].quantity = 2;
  serve({banquet}, stock);

  reload();
  EXPECT_EQ(boxList()->verticalScrollBar()->value(), middle) << "the list stays where it was";
  EXPECT_EQ(linesInView(), before);
  for (qint64 id : before) {
    FinishLineItemWidget* now = rowOf(id);
    ASSERT_NE(now, nullptr) << "line " << id;
    if (id == changed) {
      EXPECT_EQ(now->need(), 2);
      EXPECT_NE(now, rows[id].data()) << "the changed line's row is built anew";
    } else {
      EXPECT_EQ(now, rows[id].data()) << "the row of unchanged line " << id << " stays";
    }
  }
}

TEST_F(FinishLongBoxTest, ALineFarDownIsSelectedByItsTap) {
  openReturnPage();
  ASSERT_NE(boxList(), nullptr);
  scrollTo(boxList()->verticalScrollBar()->maximum());
  const qint64 last = kFirstLine + kLines - 1;
  FinishLineItemWidget* row = rowOf(last);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->leadingText(), QStringLiteral("1/1"));
  click(row);
  spinTurns();
  ASSERT_EQ(state().lineItemSelects.size(), 1);
  EXPECT_EQ(state().lineItemSelects.first().id, last);
  EXPECT_TRUE(rowOf(last)->isLineSelected());
  EXPECT_EQ(boxList()->verticalScrollBar()->value(), boxList()->verticalScrollBar()->maximum());
}

}  // namespace
