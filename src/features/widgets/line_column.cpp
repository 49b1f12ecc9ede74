#include "features/widgets/line_column.h"

#include "features/theme/responsive.h"

#include <QEvent>
#include <QHashFunctions>
#include <QScrollBar>
#include <QWidgetItem>

#include <algorithm>
#include <climits>

namespace qzx {

namespace {

// A scroll area's step for a wheel notch or an arrow key.
constexpr int kSingleStep = 20;
// Passes of one layout at most: a row built for the view that turns out another height than
// measured aside places the rows once more.
constexpr int kPasses = 3;
// A list of this many rows at most is built whole, as a box of ordinary size: placing them costs
// little, and every row stays within reach of the keyboard and of a screen reader.
constexpr int kBuiltWhole = 100;

// The height a column layout gives the row at this width of its content.
int heightOf(QWidget* row, int width) {
  const QWidgetItem item(row);
  if (item.hasHeightForWidth())
    return item.heightForWidth(qBound(item.minimumSize().width(), width, item.maximumSize().width()));
  return item.sizeHint().height();
}

// Another key for one met again: mixed, so that it stays clear of plain ids.
qint64 againKey(qint64 key) { return qint64(qHashMulti(std::size_t(17), key, ~key)); }

}  // namespace

LineColumn::LineColumn(QWidget* parent) : VirtualScrollArea(Qt::Vertical, 0, {}, parent, Bar::own) {
  setObjectName(QStringLiteral("LineColumn"));
  // The rows take the area's background role, as the content of a scroll area does.
  viewport()->setBackgroundRole(QPalette::NoRole);
  setItemKey([this](int index) { return rows_[std::size_t(index)].key; });
  setItemBuilder([this](int index) -> QWidget* {
    const Row& row = rows_[std::size_t(index)];
    return row.make ? row.make(viewport()) : nullptr;
  });
}

void LineColumn::setMarginUnits(double left, double top, double right, double bottom) {
  margins_[0] = left;
  margins_[1] = top;
  margins_[2] = right;
  margins_[3] = bottom;
  topsDirty_ = true;
  relayout();
}

void LineColumn::setSpacingUnits(double units) {
  spacing_ = units;
  topsDirty_ = true;
  relayout();
}

int LineColumn::marginPx(int side) const { return Responsive::w(margins_[side]); }

int LineColumn::spacingPx() const { return Responsive::w(spacing_); }

void LineColumn::setRows(QList<Row> rows) {
  rows_.clear();
  rows_.reserve(std::size_t(rows.size()));
  index_.clear();
  index_.reserve(rows.size());
  for (Row& row : rows) {
    while (index_.contains(row.key)) row.key = againKey(row.key);
    index_.insert(row.key, int(rows_.size()));
    rows_.push_back(std::move(row));
  }
  topsDirty_ = true;
  updateItemsByKey(int(rows_.size()), [this](int index, QWidget* item) {
    const Row& row = rows_[std::size_t(index)];
    return row.make && (!row.fits || row.fits(item));
  });
}

QWidget* LineColumn::builtRow(int index) {
  if (QWidget* built = itemAt(index)) return built;
  // A list of ordinary length is built whole at its first measure: nothing is built aside.
  if (rowCount() <= kBuiltWhole && rows_[std::size_t(index)].make) return ensureItem(index);
  return nullptr;
}

QWidget* LineColumn::row(qint64 key) const {
  const auto it = index_.constFind(key);
  return it == index_.cend() ? nullptr : itemAt(*it);
}

QList<QWidget*> LineColumn::builtRows() const {
  QList<QWidget*> out;
  for (const auto& [index, item] : items_)
    if (item) out << item.data();
  return out;
}

int LineColumn::known(std::size_t shape, int width) const {
  const auto it = shapes_.constFind(shape);
  if (it == shapes_.cend() || it->scale != Responsive::scale()) return -1;
  for (int slot = 0; slot < 2; ++slot)
    if (it->widths[slot] == width) return it->heights[slot];
  return -1;
}

void LineColumn::remember(std::size_t shape, int width, int height) {
  Measured& m = shapes_[shape];
  if (m.scale != Responsive::scale()) {
    m.scale = Responsive::scale();
    m.widths[0] = m.widths[1] = -1;
  }
  for (int slot = 0; slot < 2; ++slot) {
    if (m.widths[slot] == width) {
      m.heights[slot] = height;
      return;
    }
  }
  // The column stands at two widths, with and without its bar: the older one goes.
  m.slot = 1 - m.slot;
  m.widths[m.slot] = width;
  m.heights[m.slot] = height;
}

void LineColumn::measureAside(int index, const std::function<void(QWidget*)>& measure) {
  if (!aside_) {
    aside_ = new QWidget(this);
    aside_->setObjectName(QStringLiteral("measuredRows"));
    aside_->hide();
    // Dropped all at once on the next turn, after the events each row built here posts to
    // itself: a widget deleted with events still waiting has the whole queue searched. The call
    // below runs before those events; the deletion it asks for comes after them.
    QMetaObject::invokeMethod(
        this,
        [this, holder = aside_] {
          if (aside_ == holder) aside_.clear();
          if (holder) holder->deleteLater();
        },
        Qt::QueuedConnection);
  }
  QWidget* row = rows_[std::size_t(index)].make(aside_);
  if (!row) return;
  if (row->parentWidget() != aside_) row->setParent(aside_);
  ++measureCount_;
  measure(row);
}

int LineColumn::heightAt(int index, int width) {
  const Row& row = rows_[std::size_t(index)];
  if (!row.make) return Responsive::w(row.gapUnits);
  // A built row answers for itself.
  if (QWidget* built = builtRow(index)) {
    const int height = heightOf(built, width);
    remember(row.shape, width, height);
    return height;
  }
  int height = known(row.shape, width);
  if (height >= 0) return height;
  measureAside(index, [&](QWidget* built) { height = heightOf(built, width); });
  remember(row.shape, width, height);
  return height;
}

int LineColumn::rowsWidth(int width) {
  // As a scroll area sizes its content: the view's width, or the widest row's minimum where
  // that is wider (the rest is cut off at the view's edge); and at least the rows' minimum
  // heights one under the other.
  const int inner = qMax(0, width - marginPx(0) - marginPx(2));
  // A long list without its bar yet soon shows it: a row built aside is measured at that
  // narrower width too, not built once more.
  const bool barComing = rowCount() > kBuiltWhole && maximumViewportSize().width() <= width;
  const int narrower = qMax(0, inner - verticalScrollBar()->sizeHint().width());
  const double scale = Responsive::scale();
  int widest = 0;
  int least = marginPx(1) + marginPx(3);
  bool rowBefore = false;
  for (int index = 0; index < rowCount(); ++index) {
    const Row& row = rows_[std::size_t(index)];
    if (!row.make) {
      least += Responsive::w(row.gapUnits);
      continue;
    }
    if (rowBefore) least += spacingPx();
    rowBefore = true;
    Measured* m = &shapes_[row.shape];
    if (QWidget* built = builtRow(index)) {
      m = &shapes_[row.shape];
      m->minimum = QWidgetItem(built).minimumSize();
      m->minimumScale = scale;
    } else if (m->minimumScale != scale) {
      // Built aside once for its shape: its height at the view's width comes with it.
      QSize minimum;
      int height = 0;
      int narrowHeight = 0;
      measureAside(index, [&](QWidget* aside) {
        minimum = QWidgetItem(aside).minimumSize();
        height = heightOf(aside, inner);
        if (barComing) narrowHeight = heightOf(aside, narrower);
      });
      if (barComing) remember(row.shape, narrower, narrowHeight);
      remember(row.shape, inner, height);
      m = &shapes_[row.shape];
      m->minimum = minimum;
      m->minimumScale = scale;
    }
    widest = qMax(widest, m->minimum.width());
    least += m->minimum.height();
  }
  leastHeight_ = least;
  return qMax(inner, widest);
}

int LineColumn::placeRows(int width, int enough) {
  const int n = int(rows_.size());
  if (topsDirty_ || topsWidth_ != width || topsScale_ != Responsive::scale()) {
    tops_.assign(std::size_t(n), 0);
    topsDone_ = 0;
    topsEnd_ = marginPx(1);
    topsRowBefore_ = false;
    topsWidth_ = width;
    topsScale_ = Responsive::scale();
    topsDirty_ = false;
  }
  const int spacing = spacingPx();
  while (topsDone_ < n && topsEnd_ <= enough) {
    const int i = topsDone_;
    const Row& row = rows_[std::size_t(i)];
    // Spacing stands between two rows, none around a gap (as a layout spaces its items).
    if (row.make && topsRowBefore_) topsEnd_ += spacing;
    if (row.make) topsRowBefore_ = true;
    tops_[std::size_t(i)] = topsEnd_;
    topsEnd_ += heightAt(i, width);
    ++topsDone_;
  }
  return topsDone_ == n ? qMax(topsEnd_ + marginPx(3), leastHeight_) : topsEnd_;
}

int LineColumn::contentHeight(int width, int enough) {
  const int inner = rowsWidth(width);
  int y = marginPx(1);
  bool rowBefore = false;
  for (int i = 0; i < int(rows_.size()) && y <= enough; ++i) {
    if (rows_[std::size_t(i)].make) {
      if (rowBefore) y += spacingPx();
      rowBefore = true;
    }
    y += heightAt(i, inner);
  }
  return qMax(y + marginPx(3), leastHeight_);
}

QRect LineColumn::rowRect(int index) const {
  if (index < 0 || index >= topsDone_ || topsWidth_ < 0) return {};
  const Row& row = rows_[std::size_t(index)];
  const int height = row.make ? known(row.shape, topsWidth_) : Responsive::w(row.gapUnits);
  return {marginPx(0), tops_[std::size_t(index)], topsWidth_, qMax(0, height)};
}

void LineColumn::layoutItems() {
  // Nothing is built while the column is not shown: it is laid out when it shows.
  if (!isVisible()) return;
  for (int pass = 0; pass < kPasses; ++pass) {
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (width <= 0 || height <= 0) return;
    const bool whole = rowCount() <= kBuiltWhole;
    const int inner = rowsWidth(width);
    if (whole)
      for (int index = 0; index < rowCount(); ++index)
        if (rows_[std::size_t(index)].make) ensureItem(index);
    // The built rows as they stand now: one that changed its size by itself is followed.
    for (const auto& [index, item] : items_) {
      if (!item) continue;
      const std::size_t shape = rows_[std::size_t(index)].shape;
      const int now = heightOf(item, inner);
      if (known(shape, inner) != now) {
        remember(shape, inner, now);
        topsDirty_ = true;
      }
    }
    // Without the bar, knowing that the rows overflow is enough: the bar then shows, and the
    // rows are measured at the narrower width.
    const bool barShown = maximumViewportSize().width() > width;
    const int total = placeRows(inner, barShown || whole ? INT_MAX : height);
    setScrollRange(total - height, height, kSingleStep);
    const int offset = scrollModel()->value();
    // The rows in view, and one more on each side for the focus to move to.
    const auto top = tops_.begin();
    const auto end = top + topsDone_;
    int first = int(std::upper_bound(top, end, offset) - top) - 1;
    int last = int(std::lower_bound(top, end, offset + height) - top) - 1;
    first = whole ? 0 : qMax(0, first - 1);
    last = whole ? topsDone_ - 1 : qMin(topsDone_ - 1, last + 1);
    dropItemsOutside(first, last);
    bool again = false;
    for (int index = first; index <= last; ++index) {
      if (!rows_[std::size_t(index)].make) continue;
      const bool built = itemAt(index) != nullptr;
      QWidget* item = ensureItem(index);
      int rowHeight = heightAt(index, inner);
      if (!built) {
        const int now = heightOf(item, inner);
        if (now != rowHeight) {
          remember(rows_[std::size_t(index)].shape, inner, now);
          topsDirty_ = true;
          again = true;
          rowHeight = now;
        }
      }
      QWidgetItem(item).setGeometry(QRect(marginPx(0), tops_[std::size_t(index)] - offset, inner, rowHeight));
    }
    if (!again) return;
  }
}

void LineColumn::itemsResized() {
  topsDirty_ = true;
  relayout();
}

bool LineColumn::viewportEvent(QEvent* event) {
  // A built row asks for another size.
  if (event->type() == QEvent::LayoutRequest) {
    relayout();
    return true;
  }
  return VirtualScrollArea::viewportEvent(event);
}

void LineColumn::ensureVisibleWidget(QWidget* widget) {
  if (!widget || !viewport()->isAncestorOf(widget)) return;
  // As a scroll area brings a focused child into view: 50 around it where there is room.
  constexpr int kMargin = 50;
  QScrollBar* bar = scrollModel();
  const int top = widget->mapTo(viewport(), QPoint(0, 0)).y() + bar->value() - kMargin;
  const int bottom = top + widget->height() + 2 * kMargin;
  const int height = viewport()->height();
  const int shownTop = bar->value();
  if (top >= shownTop && bottom <= shownTop + height) return;
  if (bottom - top > height)
    bar->setValue((top + bottom) / 2 - height / 2);
  else if (bottom > shownTop + height)
    bar->setValue(bottom - height);
  else if (top < shownTop)
    bar->setValue(top);
}

bool LineColumn::focusNextPrevChild(bool next) {
  if (QWidget::focusNextPrevChild(next)) {
    ensureVisibleWidget(focusWidget());
    return true;
  }
  return false;
}

void LineColumn::scrollToRow(int index) {
  if (index < 0 || index >= int(rows_.size()) || viewport()->width() <= 0) return;
  const int inner = rowsWidth(viewport()->width());
  const int total = placeRows(inner, INT_MAX);
  const int height = viewport()->height();
  setScrollRange(total - height, height, kSingleStep);
  const QRect rect = rowRect(index);
  QScrollBar* bar = scrollModel();
  if (rect.top() < bar->value())
    bar->setValue(rect.top());
  else if (rect.bottom() >= bar->value() + height)
    bar->setValue(rect.bottom() + 1 - height);
  relayout();
}

QSize LineColumn::sizeHint() const {
  // As a scroll area over the column: the rows' own sizes, at most 36 by 24 lines of its font.
  const int line = fontMetrics().height();
  const QSize most(36 * line, 24 * line);
  return rowsHint(most.height()).boundedTo(most);
}

QSize LineColumn::rowsHint(int enough) const {
  // The rows are measured until that height; their widest stands for the width.
  auto* self = const_cast<LineColumn*>(this);
  int height = marginPx(1) + marginPx(3);
  int width = 0;
  bool rowBefore = false;
  for (int i = 0; i < int(rows_.size()) && height < enough; ++i) {
    const Row& row = rows_[std::size_t(i)];
    if (!row.make) {
      height += Responsive::w(row.gapUnits);
      continue;
    }
    if (rowBefore) height += spacingPx();
    rowBefore = true;
    // A built row answers for itself; only the others are built aside, once per shape.
    if (QWidget* built = self->builtRow(i)) {
      const QSize hint = QWidgetItem(built).sizeHint();
      height += hint.height();
      width = qMax(width, hint.width());
      continue;
    }
    Measured& m = self->shapes_[row.shape];
    if (m.hintScale != Responsive::scale()) {
      self->measureAside(i, [&](QWidget* built) { m.hint = QWidgetItem(built).sizeHint(); });
      m.hintScale = Responsive::scale();
    }
    height += m.hint.height();
    width = qMax(width, m.hint.width());
  }
  return {width + marginPx(0) + marginPx(2), height};
}

}  // namespace qzx
