/*
 * Shows a vertical list in which every row has one height plus one gap, so row i always starts at
 * i times the pitch and no row is ever measured. layoutItems turns the pitch and the scroll value
 * into the range of rows in view, drops the items outside it and builds or places the rest;
 * ensureVisible moves the scroll value with the same arithmetic.
 */
#include "features/widgets/fixed_row_list_view.h"

#include "features/theme/responsive.h"

namespace qzx {

FixedRowListView::FixedRowListView(int itemCount, double rowUnits, double gapUnits, ItemBuilder builder,
                                   QWidget* parent)
    : VirtualScrollArea(Qt::Vertical, itemCount, std::move(builder), parent), rowUnits_(rowUnits), gapUnits_(gapUnits) {
  setObjectName(QStringLiteral("FixedRowListView"));
}

void FixedRowListView::setRowHeight(double rowUnits) {
  rowUnits_ = rowUnits;
  rebuildItems();
}

// Clamped to at least 1 px so the divisions in layoutItems never divide by zero when both sizes
// round to nothing.
int FixedRowListView::rowPitch() const { return qMax(1, Responsive::w(rowUnits_) + Responsive::w(gapUnits_)); }

void FixedRowListView::ensureVisible(int index) {
  const int pitch = rowPitch();
  QScrollBar* model = scrollModel();
  const int top = index * pitch;
  // A row above the view scrolls up to its top; one whose bottom passes the view's bottom scrolls
  // just far enough to show it; a row already in view leaves the value alone.
  if (top < model->value()) {
    model->setValue(top);
  } else if (top + pitch > model->value() + viewport()->height()) {
    model->setValue(top + pitch - viewport()->height());
  }
}

void FixedRowListView::layoutItems() {
  const int width = viewport()->width();
  const int height = viewport()->height();
  if (width <= 0 || height <= 0) return;
  const int pitch = rowPitch();
  const int row = Responsive::w(rowUnits_);
  setScrollRange(count_ * pitch - height, height, qMax(1, pitch / 2));
  const int offset = scrollModel()->value();
  // With a pitch of 48, an offset of 100 and a height of 300, first is 100/48 = 2 and last is
  // 399/48 = 8, capped at count_ - 1.
  const int first = qMax(0, offset / pitch);
  const int last = qMin(count_ - 1, (offset + height - 1) / pitch);
  dropItemsOutside(first, last);
  // Each item gets only the row height, so the gap below it stays empty.
  for (int index = first; index <= last; ++index) ensureItem(index)->setGeometry(0, index * pitch - offset, width, row);
}

}  // namespace qzx
