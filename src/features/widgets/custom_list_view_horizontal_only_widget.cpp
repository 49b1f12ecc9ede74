/*
 * Lays out a horizontally scrolling virtual list whose item widths are learned from built items.
 * widths_ holds measured widths, with 0 for unmeasured items. widthOf falls back to the mean of
 * the measured widths, or 300 units when none are known. layoutItems runs up to four passes that
 * find the visible range with the current widths, build and measure those items, and stop once
 * nothing changes. It then places the visible items, and itemsResized clears all measurements.
 */
#include "features/widgets/custom_list_view_horizontal_only_widget.h"

#include "features/theme/responsive.h"

#include <QWheelEvent>

namespace qzx {

CustomListViewHorizontalOnlyWidget::CustomListViewHorizontalOnlyWidget(int itemCount, ItemBuilder builder,
                                                                       QWidget* parent)
    : VirtualScrollArea(Qt::Horizontal, itemCount, std::move(builder), parent) {
  setObjectName(QStringLiteral("CustomListViewHorizontalOnlyWidget"));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
}

int CustomListViewHorizontalOnlyWidget::estimatedWidth() const {
  qint64 sum = 0;
  int known = 0;
  for (int w : widths_) {
    if (w > 0) {
      sum += w;
      ++known;
    }
  }
  // Measured widths of 200 and 400 give an estimate of 300 for every unmeasured item.
  return known ? int(sum / known) : Responsive::w(300);
}

int CustomListViewHorizontalOnlyWidget::widthOf(int index) const {
  const int w = index < int(widths_.size()) ? widths_[std::size_t(index)] : 0;
  return w > 0 ? w : estimatedWidth();
}

void CustomListViewHorizontalOnlyWidget::itemsResized() {
  widths_.assign(std::size_t(count_), 0);
  updateGeometry();
  relayout();
}

int CustomListViewHorizontalOnlyWidget::contentWidth() const {
  int total = 0;
  for (int i = 0; i < count_; ++i) total += widthOf(i);
  return total;
}

QSize CustomListViewHorizontalOnlyWidget::sizeHint() const {
  const QMargins margins = viewportMargins();
  return {contentWidth() + margins.left() + margins.right(), Responsive::w(300)};
}

QSize CustomListViewHorizontalOnlyWidget::minimumSizeHint() const { return {Responsive::w(40), Responsive::w(40)}; }

void CustomListViewHorizontalOnlyWidget::layoutItems() {
  // Keeps one slot per item when the item count changed.
  if (int(widths_.size()) != count_) widths_.assign(std::size_t(count_), 0);
  const int width = viewport()->width();
  const int height = viewport()->height();
  // With no room or no items, every built item is dropped and the scroll range is emptied.
  if (width <= 0 || height <= 0 || count_ == 0) {
    dropItemsOutside(0, -1);
    setScrollRange(0, qMax(1, width), 1);
    return;
  }
  // Measure what comes into view until the estimates before and in it settle.
  int first = -1;
  int last = -1;
  int offset = 0;
  // New measurements shift later items and the total width, which can move the offset and the
  // visible range; four passes bound the work even if it never settles.
  for (int pass = 0; pass < 4; ++pass) {
    setScrollRange(contentWidth() - width, width, Responsive::w(40));
    offset = scrollModel()->value();
    first = -1;
    last = -1;
    int x = 0;
    for (int i = 0; i < count_ && x < offset + width; ++i) {
      const int w = widthOf(i);
      // An item counts as visible once its right edge passes the offset; the loop stops when x
      // reaches the viewport's right edge.
      if (x + w > offset) {
        if (first < 0) first = i;
        last = i;
      }
      x += w;
    }
    bool changed = false;
    for (int i = first; first >= 0 && i <= last; ++i) {
      // At least 1, so a measured item is never taken for an unmeasured 0.
      const int measured = qMax(1, ensureItem(i)->sizeHint().width());
      if (widths_[std::size_t(i)] != measured) {
        widths_[std::size_t(i)] = measured;
        changed = true;
      }
    }
    if (!changed) break;
    updateGeometry();
  }
  dropItemsOutside(first, last);
  int x = 0;
  // Positions are summed from index 0, so items before the first visible one contribute their
  // measured or estimated widths.
  for (int i = 0; first >= 0 && i <= last; ++i) {
    const int w = widthOf(i);
    if (i >= first) ensureItem(i)->setGeometry(x - offset, 0, w, height);
    x += w;
  }
}

void CustomListViewHorizontalOnlyWidget::wheelEvent(QWheelEvent* event) {
  // A plain wheel turn scrolls the list sideways.
  const QPoint delta = event->angleDelta();
  // Without a horizontal delta the vertical one is used; subtracting it means a positive delta
  // moves toward the start.
  const int step = delta.x() != 0 ? delta.x() : delta.y();
  QScrollBar* bar = scrollModel();
  bar->setValue(bar->value() - step);
  event->accept();
}

}  // namespace qzx
