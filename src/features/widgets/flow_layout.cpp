/*
 * Wraps its items onto new lines when the width runs out, using one routine, arrange, both to
 * place them in setGeometry and to measure them for heightForWidth. The layout owns its items and
 * deletes them on destruction.
 */
#include "features/widgets/flow_layout.h"

#include <QWidget>

namespace qzx {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(8);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  // The minimum is only the largest single item's, since any item can stand on a line of its own.
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = spacing();
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // An item that is first on its line never wraps, so one wider than the area still gets placed
    // rather than opening an empty line; right() + 1 is the area's end because QRect::right is x +
    // width - 1.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + gap;
      lineHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap;
    lineHeight = qMax(lineHeight, hint.height());
  }
  const QMargins m = contentsMargins();
  // The result is measured from rect's top, so it includes the top margin, and it adds the bottom
  // margin.
  return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace qzx
