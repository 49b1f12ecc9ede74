// The line column of the boxes: rows of varying heights placed as a column layout places them,
// scrolled to their end, only those in view built, heights measured once per shape, and a new list
// that changes one row building that row alone.

#include "features/widgets/line_column.h"
#include "support/widget_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <map>

using namespace qzx;
using namespace widget_test;

namespace {

class LineColumnTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    makeFrame();
  }

  // Row i: "Dòng i", 30 high, every seventh 64 (of its own shape); `changed` says it anew.
  static LineColumn::Row row(int i, const QString& changed = {}) {
    // Rows 0, 7, 14 and so on are 64 high and all others 30. The shape is the height, so the list
    // has exactly two shapes.
    const int height = i % 7 == 0 ? 64 : 30;
    // A changed text replaces the label but keeps the height, and so the shape.
    const QString text = changed.isEmpty() ? QStringLiteral("Dòng %1").arg(i) : changed;
    return {.key = i,
            .shape = std::size_t(height),
            .make = [text, height](QWidget* parent) -> QWidget* {
              auto* label = new QLabel(text, parent);
              label->setObjectName(QStringLiteral("line"));
              label->setFixedHeight(height);
              return label;
            },
            .fits = [text](QWidget* built) { return static_cast<QLabel*>(built)->text() == text; }};
  }
  static QList<LineColumn::Row> rows(int count) {
    QList<LineColumn::Row> out;
    for (int i = 0; i < count; ++i) out << row(i);
    return out;
  }

  LineColumn* showColumn(QList<LineColumn::Row> list, int gapEvery = 0) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    column_ = new LineColumn;
    column_->setSpacingUnits(2);
    if (gapEvery > 0)
      for (int i = int(list.size()) - gapEvery; i > 0; i -= gapEvery) list.insert(i, {.key = -i, .gapUnits = 8});
    column_->setRows(std::move(list));
    // The fixed 300x400 size makes the view size, and hence the scroll range, the same on every
    // run.
    column_->setFixedSize(300, 400);
    layout->addWidget(column_, 0, Qt::AlignCenter);
    navigator()->setRootPage(page);
    // Spinning lets the layout run and the first rows be built.
    spinTurns();
    return column_;
  }

  // The labels shown in the view, top to bottom, by text.
  QStringList inView() const {
    // Keying by top sorts the labels top to bottom. Only visible direct children of the viewport
    // named "line" that intersect the view are counted.
    std::map<int, QString> byTop;
    for (auto* label : column_->viewport()->findChildren<QLabel*>(QStringLiteral("line"), Qt::FindDirectChildrenOnly))
      if (label->isVisible() && label->geometry().intersects(column_->viewport()->rect()))
        byTop[label->geometry().top()] = label->text();
    QStringList out;
    for (const auto& [top, text] : byTop) out << text;
    return out;
  }

  LineColumn* column_ = nullptr;
};

TEST_F(LineColumnTest, ALongListScrolledToItsEndShowsItsLastRowsAtTheBottom) {
  showColumn(rows(3000));
  QScrollBar* bar = column_->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_FALSE(bar->isHidden()) << "the column's bar shows where it overflows";
  // The scroll range is the content height at the viewport's width minus the viewport's height.
  EXPECT_EQ(bar->maximum(), column_->contentHeight(column_->viewport()->width()) - column_->viewport()->height());
  bar->setValue(bar->maximum());
  spinTurns();
  const QStringList shown = inView();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last(), QStringLiteral("Dòng 2999"));
  QWidget* last = column_->row(2999);
  ASSERT_NE(last, nullptr);
  // QRect::bottom() is top + height - 1, hence the + 1.
  EXPECT_EQ(last->geometry().bottom() + 1, column_->viewport()->height()) << "the last row ends the view";
  EXPECT_LT(column_->builtRows().size(), 40) << "only the rows in view are built";
  // Two shapes, each measured at the column's width (and at most once more without the bar).
  EXPECT_LE(column_->measureCount(), 4);
}

TEST_F(LineColumnTest, RowsStandAsAColumnLayoutWouldPlaceThem) {
  // A short list with gaps: built whole, placed with the spacing between rows and none at a gap.
  showColumn(rows(12), 4);
  QWidget* reference = new QWidget;
  auto* layout = new QVBoxLayout(reference);
  layout->setContentsMargins(0, 0, 0, 0);
  // The reference spacing is the gap between rows 0 and 1, both real rows since the first gap
  // comes before row 4.
  layout->setSpacing(column_->rowRect(1).top() - column_->rowRect(0).bottom() - 1);
  for (int i = 0; i < column_->rowCount(); ++i) {
    const LineColumn::Row& r = column_->rowAt(i);
    // Gap rows have no make function and become 8-pixel spacings in the reference layout.
    if (!r.make) {
      layout->addSpacing(8);
      continue;
    }
    auto* label = new QLabel;
    label->setFixedHeight(column_->row(r.key)->height());
    layout->addWidget(label);
  }
  // The stretch pushes leftover height to the end, so the rows stay packed at the top as they are
  // in the column.
  layout->addStretch(1);
  reference->setFixedWidth(column_->viewport()->width());
  reference->resize(column_->viewport()->width(), 2000);
  layout->activate();
  int label = 0;
  // The labels are compared in findChildren order, which is the order they were added to the
  // reference.
  const auto labels = reference->findChildren<QLabel*>();
  for (int i = 0; i < column_->rowCount(); ++i) {
    const LineColumn::Row& r = column_->rowAt(i);
    if (!r.make) continue;
    EXPECT_EQ(column_->row(r.key)->geometry().top(), labels[label++]->geometry().top()) << "row " << i;
  }
  // All 12 real rows are built; the gap rows are not counted.
  EXPECT_EQ(column_->builtRows().size(), 12);
  delete reference;
}

TEST_F(LineColumnTest, ANewListThatChangesOneRowBuildsThatRowAloneAndKeepsThePlace) {
  showColumn(rows(3000));
  QScrollBar* bar = column_->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  spinTurns();
  const int place = bar->value();
  std::map<qint64, QPointer<QWidget>> before;
  // Each built widget is matched back to its key, and QPointer shows later whether the widget was
  // deleted.
  for (QWidget* built : column_->builtRows())
    for (int i = 0; i < column_->rowCount(); ++i)
      if (column_->row(column_->rowAt(i).key) == built) before[column_->rowAt(i).key] = built;
  ASSERT_GT(before.size(), 5u);
  // The changed key is the middle one among the rows built in view.
  const qint64 changed = std::next(before.begin(), int(before.size() / 2))->first;
  const int builds = column_->buildCount();

  QList<LineColumn::Row> list = rows(3000);
  // In rows(3000) the key of each row equals its index, so the key serves as the list position.
  list[int(changed)] = row(int(changed), QStringLiteral("Đã đổi"));
  column_->setRows(std::move(list));
  spinTurns();
  EXPECT_EQ(bar->value(), place);
  // The build counter rises by one: only the changed row is rebuilt.
  EXPECT_EQ(column_->buildCount(), builds + 1) << "one row built";
  for (const auto& [key, widget] : before) {
    if (key == changed) {
      EXPECT_TRUE(widget.isNull() || widget->isHidden()) << "the old row of the changed line goes";
      ASSERT_NE(column_->row(key), nullptr);
      EXPECT_EQ(static_cast<QLabel*>(column_->row(key))->text(), QStringLiteral("Đã đổi"));
    } else {
      EXPECT_EQ(column_->row(key), widget.data()) << "row " << key << " stays";
    }
  }
}

TEST_F(LineColumnTest, ARowFarDownIsReachedByScrollingToIt) {
  showColumn(rows(3000));
  // scrollToRow takes the row's key, which for rows(3000) equals its index.
  column_->scrollToRow(2500);
  spinTurns();
  QWidget* far = column_->row(2500);
  ASSERT_NE(far, nullptr);
  EXPECT_TRUE(column_->viewport()->rect().contains(far->geometry())) << "the row stands in view";
  EXPECT_TRUE(inView().contains(QStringLiteral("Dòng 2500")));
}

}  // namespace
