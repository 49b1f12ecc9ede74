// One order call of 3,000 lines at one table, so that one box of the overview holds them all: its
// list scrolls to its last lines, builds the rows in its view only, keeps the rows of unchanged
// lines across a reload that changes one, and a line far down is selected by its tap.

#include "dashboard_page_fixture.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <map>

using namespace dashboard_page_test;

namespace {

constexpr int kLines = 3000;
constexpr qint64 kCall = 4000;
constexpr qint64 kFirstLine = 40000;

class LongBoxTest : public DashboardPageTest {
 protected:
  // Bàn 8 orders 3,000 new lines in one call, every fifth with a note.
  void SetUp() override {
    DashboardPageTest::SetUp();
    Json call = orders["data"][10];  // Bàn 8, three new lines
    call["id"] = kCall;
    Json lines = Json::array();
    for (int i = 0; i < kLines; ++i) {
      Json line = call["line_items"][i % 3];
      line["id"] = kFirstLine + i;
      line["order_time_id"] = kCall;
      line["name"] = "Món số " + std::to_string(i + 1);
      line["notes"] = i % 5 == 0 ? "Ít cay" : "";
      lines.push_back(line);
    }
    call["line_items"] = lines;
    orders["data"] = Json::array({call});
  }

  QWidget* bigBox() { return box(QStringLiteral("BoxOrderTimeWidget"), "orderTimeId", kCall); }
  QAbstractScrollArea* boxList() {
    QWidget* b = bigBox();
    return b ? b->findChild<QAbstractScrollArea*>(QStringLiteral("boxLines")) : nullptr;
  }
  // The lines whose rows show in the box's view now, top to bottom.
  QList<qint64> linesInView() {
    QList<qint64> out;
    for (auto* row : rowsInView<LineFoodWidget>(boxList())) out << row->line().id;
    return out;
  }
  void scrollTo(int value) {
    boxList()->verticalScrollBar()->setValue(value);
    settle();
  }
};

TEST_F(LongBoxTest, ItsListScrolledToItsEndShowsTheLastLinesInOrder) {
  openPage();
  ASSERT_NE(boxList(), nullptr);
  scrollTo(boxList()->verticalScrollBar()->maximum());
  const QList<qint64> shown = linesInView();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last(), kFirstLine + kLines - 1) << "the last line ends the list";
  for (int i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1) << "the lines follow each other";
  EXPECT_EQ(lineWidget(kFirstLine + kLines - 1)->line().name, QStringLiteral("Món số 3000"));
  saveScreenshot(&frame(), QStringLiteral("dashboard_long_box_end"));

  // Back at the top, the first lines.
  scrollTo(0);
  ASSERT_FALSE(linesInView().isEmpty());
  EXPECT_EQ(linesInView().first(), kFirstLine);
  saveScreenshot(&frame(), QStringLiteral("dashboard_long_box_top"));
}

TEST_F(LongBoxTest, ItBuildsTheRowsInItsViewOnly) {
  openPage();
  ASSERT_NE(bigBox(), nullptr);
  for (int value : {0, boxList()->verticalScrollBar()->maximum() / 2, boxList()->verticalScrollBar()->maximum()}) {
    scrollTo(value);
    const auto built = bigBox()->findChildren<LineFoodWidget*>().size();
    EXPECT_LT(built, 200) << "rows built at " << value << " of " << boxList()->verticalScrollBar()->maximum();
    EXPECT_GT(linesInView().size(), 3);
  }
}

TEST_F(LongBoxTest, AReloadThatChangesOneLineBuildsThatRowAloneAndKeepsThePlace) {
  openPage();
  ASSERT_NE(boxList(), nullptr);
  const int middle = boxList()->verticalScrollBar()->maximum() / 2;
  scrollTo(middle);
  const QList<qint64> before = linesInView();
  ASSERT_GT(before.size(), 3);
  std::map<qint64, QPointer<LineFoodWidget>> rows;
  for (qint64 id : before) rows[id] = lineWidget(id);
  const qint64 changed = before[before.size() / 2];
  orders["data"][0]["line_items"][int(changed - kFirstLine)]["quantity"] = 9;

  reload();
  EXPECT_EQ(boxList()->verticalScrollBar()->value(), middle) << "the list stays where it was";
  EXPECT_EQ(linesInView(), before);
  for (qint64 id : before) {
    LineFoodWidget* now = lineWidget(id);
    ASSERT_NE(now, nullptr) << "line " << id;
    if (id == changed) {
      EXPECT_NE(now, rows[id].data()) << "the changed line's row is built anew";
      EXPECT_EQ(now->line().quantity, 9);
    } else {
      EXPECT_EQ(now, rows[id].data()) << "the row of unchanged line " << id << " stays";
    }
  }
}

TEST_F(LongBoxTest, ALineFarDownIsSelectedByItsTap) {
  openPage();
  ASSERT_NE(boxList(), nullptr);
  scrollTo(boxList()->verticalScrollBar()->maximum());
  const qint64 last = kFirstLine + kLines - 1;
  LineFoodWidget* row = lineWidget(last);
  ASSERT_NE(row, nullptr);
  click(row->row());
  settle();
  ASSERT_EQ(state().itemSelecting.size(), 1);
  EXPECT_EQ(state().itemSelecting.first().id, last);
  EXPECT_EQ(lineWidget(last)->mark(), LineFoodWidget::Mark::selected);
  EXPECT_EQ(boxList()->verticalScrollBar()->value(), boxList()->verticalScrollBar()->maximum());
}

}  // namespace
