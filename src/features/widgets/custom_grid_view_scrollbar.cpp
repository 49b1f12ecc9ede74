/*
 * Lays out a vertically scrolling virtual grid of square items. The settings watcher sets the
 * maximum item extent, using 300 when the stored value is not positive, and then relays out.
 * layoutItems derives the column count and item side from the viewport width and sets the scroll
 * range. It then builds and places only the items in rows that meet the viewport, dropping the
 * others.
 */
#include "features/widgets/custom_grid_view_scrollbar.h"

#include "features/providers/app_providers.h"

#include <cmath>

namespace qzx {

CustomGridViewScrollbar::CustomGridViewScrollbar(ProviderContainer& container, int itemCount, ItemBuilder builder,
                                                 QWidget* parent)
    : VirtualScrollArea(Qt::Vertical, itemCount, std::move(builder), parent) {
  setObjectName(QStringLiteral("CustomGridViewScrollbar"));
  container.watch(appSettingsProvider.select(&AppSettings::boxSizeView), this, [this](double boxSizeView) {
    maxExtent_ = boxSizeView > 0 ? boxSizeView : 300;
    relayout();
  });
}

void CustomGridViewScrollbar::layoutItems() {
  const int width = viewport()->width();
  const int height = viewport()->height();
  if (width <= 0 || height <= 0) return;
  // As many columns as it takes to keep every item at most the maximum extent wide.
  columns_ = qMax(1, int(std::ceil(width / maxExtent_ - 1e-9)));
  extent_ = double(width) / columns_;
  const int rows = (count_ + columns_ - 1) / columns_;
  const int contentHeight = int(std::ceil(rows * extent_));
  // The scroll step is a quarter of an item, and at least 1 pixel.
  setScrollRange(contentHeight - height, height, qMax(1, int(extent_ / 4)));

  const int offset = scrollModel()->value();
  const int firstRow = int(std::floor(offset / extent_));
  // offset + height - 1 is the last visible pixel, so a row that starts exactly at the bottom edge
  // is not built.
  const int lastRow = int(std::floor((offset + height - 1) / extent_));
  const int first = qMax(0, firstRow * columns_);
  const int last = qMin(count_ - 1, (lastRow + 1) * columns_ - 1);
  dropItemsOutside(first, last);
  for (int index = first; index <= last; ++index) {
    QWidget* item = ensureItem(index);
    const int row = index / columns_;
    const int column = index % columns_;
    // Edges are rounded from exact positions, so neighbouring items share edges without gaps and
    // the columns together span the viewport width.
    const int x0 = int(std::lround(column * extent_));
    const int x1 = int(std::lround((column + 1) * extent_));
    const int y0 = int(std::lround(row * extent_)) - offset;
    const int y1 = int(std::lround((row + 1) * extent_)) - offset;
    item->setGeometry(x0, y0, x1 - x0, y1 - y0);
  }
}

}  // namespace qzx
