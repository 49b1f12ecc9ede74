/*
 * Keeps a scroll area's items built only on demand. Subclasses place items in layoutItems by
 * calling ensureItem for visible indexes, dropItemsOutside for the rest, and setScrollRange.
 * items_ maps each index to a guarded widget, and itemKeys_ holds the key each item was built for;
 * both are edited together. A removed item is hidden and deleted on the event loop. relayout runs
 * layoutItems at most once at a time. When an edge bar is used, it mirrors the hidden scroll bar
 * of the scroll direction in both directions.
 */
#include "features/widgets/virtual_scroll_area.h"

#include "configs/app_colors.h"
#include "cores/services/run_scope.h"
#include "features/theme/responsive.h"

#include <QApplication>
#include <QHash>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>

namespace qzx {

void nameScrollBars(QAbstractScrollArea* area) {
  area->verticalScrollBar()->setAccessibleName(QStringLiteral("Thanh cuộn"));
  area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Thanh cuộn"));
}

// Because the content is resizable, it follows the viewport's width and scrolls only downwards
// unless it is wider than its minimum allows.
QScrollArea* scrollAreaFor(QWidget* content, const QString& objectName) {
  auto* area = new QScrollArea;
  area->setObjectName(objectName);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setWidget(content);
  nameScrollBars(area);
  return area;
}

namespace {

// Qt's gesture manager deletes the gestures of a scroll area that has gone only when the next
// event passes through it. One goes through at the end of the run (this sweep is kept for the
// run), so that none is left for the application's destructor: to a widget that asks for a
// gesture no recognizer makes, which therefore makes no gesture of its own.
struct GestureSweep {
  GestureSweep() = default;
  GestureSweep(const GestureSweep&) = delete;
  GestureSweep& operator=(const GestureSweep&) = delete;
  // Does nothing once the application object is gone.
  ~GestureSweep() {
    if (!QApplication::instance()) return;
    QWidget idle;
    idle.grabGesture(Qt::LastGestureType);
    QEvent event(QEvent::User);
    QApplication::sendEvent(&idle, &event);
  }
};

}  // namespace

void enableDragScrolling(QAbstractScrollArea* area) {
  // One sweep is shared by every area and touched on each call.
  static RunLocal<GestureSweep> sweep;
  *sweep;
  // Only left-button drags on the viewport start a scroll.
  QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
  QScroller* scroller = QScroller::scroller(area->viewport());
  QScrollerProperties properties = scroller->scrollerProperties();
  // Presses reach the items at once; only a real drag scrolls.
  properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
  // These limit how far the content can be pulled past its ends and how far it flies past them.
  properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
  properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
  scroller->setScrollerProperties(properties);
}

// A negative count becomes 0. Both bars start off, and then only the bar the chosen mode needs is
// turned on or created.
VirtualScrollArea::VirtualScrollArea(Qt::Orientation orientation, int count, ItemBuilder builder, QWidget* parent,
                                     Bar bar)
    : QAbstractScrollArea(parent), orientation_(orientation), count_(qMax(0, count)), builder_(std::move(builder)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);

  // With its own bar, only the bar along the orientation is named and shown, and only when the
  // content overflows.
  if (bar == Bar::own) {
    (orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar())->setAccessibleName(QStringLiteral("Thanh cuộn"));
    if (orientation == Qt::Vertical)
      setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    else
      setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  } else {
    // The edge bar is a separate child, because the area's own bars stay off. The three
    // connections keep its range and value equal to the model's. They don't loop, because a slider
    // signals a value only when the value changes.
    edge_ = new QScrollBar(orientation, this);
    edge_->setObjectName(QStringLiteral("edgeScrollBar"));
    edge_->setAccessibleName(QStringLiteral("Thanh cuộn"));
    QScrollBar* model = scrollModel();
    // edge_ is the context, so the connection ends with the bar.
    connect(model, &QScrollBar::rangeChanged, edge_, [this](int min, int max) { edge_->setRange(min, max); });
    connect(model, &QScrollBar::valueChanged, edge_, &QScrollBar::setValue);
    connect(edge_, &QScrollBar::valueChanged, model, &QScrollBar::setValue);
    // Reserves w(10) on the left or top edge for the bar. The bar is only w(8) thick, so a w(2)
    // gap is left before the content.
    Responsive::follow(this, [this] {
      const int thickness = Responsive::w(10);
      if (orientation_ == Qt::Vertical) {
        setViewportMargins(thickness, 0, 0, 0);
      } else {
        setViewportMargins(0, thickness, 0, 0);
      }
    });
  }
  // The items are measured and placed again once they have their new sizes.
  Responsive::followPlacement(this, [this] {
    placeEdgeScrollBar();
    itemsResized();
  });
  enableDragScrolling(this);
}

// This is the position holder even when it is hidden behind an edge bar.
QScrollBar* VirtualScrollArea::scrollModel() const {
  return orientation_ == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

// Every built item is dropped, even when the count only grows.
void VirtualScrollArea::setItemCount(int count) {
  count_ = qMax(0, count);
  rebuildItems();
}

void VirtualScrollArea::setItemBuilder(ItemBuilder builder) {
  builder_ = std::move(builder);
  rebuildItems();
}

void VirtualScrollArea::itemsResized() { relayout(); }

// After dropAll, layoutItems builds the visible items again through ensureItem.
void VirtualScrollArea::rebuildItems() {
  dropAll();
  relayout();
}

// An item stays only if it is still alive, its index is below the new count and keep accepts it.
// For example, going from 10 to 5 drops built items 5 to 7 whatever keep answers.
void VirtualScrollArea::updateItems(int count, const std::function<bool(int index)>& keep) {
  count_ = qMax(0, count);
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->second && it->first < count_ && keep(it->first)) {
      ++it;
      continue;
    }
    if (QWidget* item = it->second.data()) {
      item->hide();
      item->deleteLater();
    }
    itemKeys_.erase(it->first);
    it = items_.erase(it);
  }
  relayout();
}

void VirtualScrollArea::setItemKey(ItemKey key) { key_ = std::move(key); }

void VirtualScrollArea::updateItemsByKey(int count, const ItemReuse& reuse) {
  if (!key_) {
    count_ = qMax(0, count);
    rebuildItems();
    return;
  }
  count_ = qMax(0, count);
  // New key to new index. With duplicate keys the later index wins, because insert replaces the
  // earlier entry.
  QHash<qint64, int> newIndex;
  newIndex.reserve(count_);
  for (int j = 0; j < count_; ++j) newIndex.insert(key_(j), j);
  std::map<int, QPointer<QWidget>> kept;
  std::map<int, qint64> keptKeys;
  for (const auto& [index, item] : items_) {
    if (!item) continue;
    const auto built = itemKeys_.find(index);
    // An item with no recorded key, or whose key is gone, gets no target and is dropped.
    const auto to = built == itemKeys_.end() ? newIndex.cend() : newIndex.constFind(built->second);
    // Only the first old item to claim a new index keeps it. For example, items at 2 and 3 keyed
    // 70 and 71, with 71 now first and 70 second, move to 0 and 1.
    if (to != newIndex.cend() && !kept.count(*to) && reuse(*to, item)) {
      kept[*to] = item;
      keptKeys[*to] = built->second;
    } else {
      item->hide();
      item->deleteLater();
    }
  }
  // Indexes with no kept item are built by the layout that follows.
  items_ = std::move(kept);
  itemKeys_ = std::move(keptKeys);
  relayout();
}

// layoutItems may change the range, which can scroll and call back in here; the flag makes that
// inner call return at once.
void VirtualScrollArea::relayout() {
  if (layingOut_) return;
  layingOut_ = true;
  layoutItems();
  layingOut_ = false;
}

// The maximum is clamped at 0. The edge bar's value is copied after its range is set, since the
// model's value may have been clamped by the new range.
void VirtualScrollArea::setScrollRange(int maximum, int pageStep, int singleStep) {
  QScrollBar* model = scrollModel();
  model->setPageStep(pageStep);
  model->setSingleStep(singleStep);
  model->setRange(0, qMax(0, maximum));
  if (!edge_) return;
  edge_->setPageStep(pageStep);
  edge_->setSingleStep(singleStep);
  edge_->setRange(0, qMax(0, maximum));
  edge_->setValue(model->value());
}

// In ascending order, since the map is ordered, and skipping items already deleted.
QList<int> VirtualScrollArea::builtIndexes() const {
  QList<int> out;
  for (const auto& [index, item] : items_) {
    if (item) out << index;
  }
  return out;
}

QWidget* VirtualScrollArea::itemAt(int index) const {
  const auto it = items_.find(index);
  return it == items_.end() ? nullptr : it->second.data();
}

// A live item is returned as is. Otherwise the builder is counted even when it is missing or
// returns null, and an empty widget then stands in, so each index asked for has an item.
QWidget* VirtualScrollArea::ensureItem(int index) {
  auto it = items_.find(index);
  if (it != items_.end() && it->second) return it->second;
  QWidget* item = builder_ ? builder_(index) : nullptr;
  ++buildCount_;
  if (!item) item = new QWidget;
  // A builder may make its item in place already (cheaper than moving a whole tree there).
  if (item->parentWidget() != viewport()) item->setParent(viewport());
  item->show();
  items_[index] = item;
  // The key is recorded at build time, so updateItemsByKey knows which data the item shows.
  if (key_) itemKeys_[index] = key_(index);
  return item;
}

// Keeps first to last inclusive and also removes entries whose widget is already gone.
void VirtualScrollArea::dropItemsOutside(int first, int last) {
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->first < first || it->first > last || !it->second) {
      if (QWidget* item = it->second.data()) {
        // Deleted later: the item may be the one whose own event scrolled the view.
        item->hide();
        item->deleteLater();
      }
      itemKeys_.erase(it->first);
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

// The range 0 to −1 is empty, so every index, 0 included, falls outside.
void VirtualScrollArea::dropAll() { dropItemsOutside(0, -1); }

// The base class sets the viewport geometry first, and the bar is then placed against it.
void VirtualScrollArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  placeEdgeScrollBar();
  relayout();
}

// The deltas are ignored: layoutItems places items from the model's value rather than moving the
// viewport.
void VirtualScrollArea::scrollContentsBy(int, int) { relayout(); }

void VirtualScrollArea::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  placeEdgeScrollBar();
  relayout();
}

// For a vertical area whose viewport starts at x 10, with w(x) equal to x, the bar sits at x 0, is
// 8 wide and spans the viewport's height; raise keeps it above the viewport.
void VirtualScrollArea::placeEdgeScrollBar() {
  if (!edge_) return;
  const QRect area = viewport()->geometry();
  const int thickness = Responsive::w(10);
  if (orientation_ == Qt::Vertical) {
    edge_->setGeometry(area.left() - thickness, area.top(), Responsive::w(8), area.height());
  } else {
    edge_->setGeometry(area.left(), area.top() - thickness, area.width(), Responsive::w(8));
  }
  edge_->show();
  edge_->raise();
}

}  // namespace qzx
