/*
 * Implements the shared frame of the overview's views. A SwitchBox holds either a placeholder or a
 * virtual scroll area whose boxes the subclass supplies through boxCount, boxKey, makeBox and
 * updateBox. present either keeps the current area and refreshes its built boxes by key, or builds
 * a new area when the shape, layout or box size changed. Every box made through newBox holds the
 * view's current look_, and refreshBuilt pushes a new look to the built boxes without rebuilding
 * them. DashboardKeys turns repeating ids into distinct keys by counting how often each id has
 * been seen.
 */
#include "features/pages/dashboard/dashboard_boxes_view.h"

#include "features/widgets/app_empty_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>

#include <memory>

namespace qzx {

DashboardBoxesView::DashboardBoxesView(const DashboardHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  box_ = new SwitchBox;
  column->addWidget(box_);
}

QList<DashboardBox*> DashboardBoxesView::builtBoxes() const {
  QList<DashboardBox*> out;
  // With no area (the empty view, or nothing shown yet) there are no built boxes.
  if (!area_) return out;
  for (int index : area_->builtIndexes())
    if (auto* box = qobject_cast<DashboardBox*>(area_->itemAt(index))) out << box;
  return out;
}

DashboardBox* DashboardBoxesView::newBox(int index, QWidget* parent) {
  DashboardBox* box = makeBox(index, parent);
  box->holdLook(look_);
  return box;
}

VirtualScrollArea* DashboardBoxesView::makeArea(LayoutViewListType layout) {
  // Boxes are made in the area's viewport, where they stay.
  auto area = std::make_shared<QPointer<VirtualScrollArea>>();
  // The factories read the area through a shared QPointer that is filled in only after
  // construction, so a box requested before that, or after the area is gone, gets a null parent.
  auto place = [area] { return *area ? (*area)->viewport() : nullptr; };
  VirtualScrollArea* made = nullptr;
  if (layout == LayoutViewListType::customGridView) {
    made = new CustomGridViewScrollbar(host_.container(), 0,
                                       [this, place](int index) -> QWidget* { return newBox(index, place()); });
  } else {
    // Each box exactly as wide as the stored box size, as high as the list.
    const int width = qMax(1, int(look_->boxSizeView));
    made = new CustomListViewHorizontalOnlyWidget(0, [this, width, place](int index) -> QWidget* {
      DashboardBox* box = newBox(index, place());
      box->setListWidth(width);
      return box;
    });
  }
  *area = made;
  return made;
}

void DashboardBoxesView::present(Shape shape, LayoutViewListType layout) {
  if (shape != Shape::boxes) {
    // The placeholder is replaced only on a change of shape or on the first call, so repeated
    // calls with the same non-box shape keep the widget already shown.
    if (shape != shape_ || first_) {
      QWidget* content = shape == Shape::emptyView ? static_cast<QWidget*>(new AppEmptyWidget()) : new QWidget;
      box_->setContent(content);
    }
    // Dropping area_ makes the next boxes shape build a new area.
    area_ = nullptr;
    shape_ = shape;
    first_ = false;
    return;
  }
  const double boxSize = look_->boxSizeView;
  // Reuse needs the same shape, a live area, the same layout and an unchanged box size; for
  // example, switching from grid to list or from 300 to 320 falls through to a full rebuild.
  if (shape_ == Shape::boxes && area_ && layout == layout_ && boxSize == boxSize_) {
    area_->updateItemsByKey(boxCount(), [this](int index, QWidget* item) {
      auto* box = qobject_cast<DashboardBox*>(item);
      if (box) box->holdLook(look_);
      // A false answer, or an item that is not a DashboardBox, has the area build that index anew.
      return box && updateBox(index, box);
    });
    return;
  }
  shape_ = shape;
  layout_ = layout;
  boxSize_ = boxSize;
  first_ = false;
  VirtualScrollArea* area = makeArea(layout);
  // Key and count are set before the area is stored and shown.
  area->setItemKey([this](int index) { return boxKey(index); });
  area->setItemCount(boxCount());
  area_ = area;
  // The horizontal list is only as wide as its boxes; the grid fills the space.
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const bool list = layout == LayoutViewListType::listviewHorizontal;
  row->addWidget(area, list ? 0 : 1);
  if (list) row->addStretch(1);
  box_->setContent(holder);
}

void DashboardBoxesView::refreshBuilt() {
  for (DashboardBox* box : builtBoxes()) {
    box->holdLook(look_);
    box->refreshLook(*look_);
  }
}

qint64 DashboardKeys::next(qint64 id) {
  int& seen = seen_[id];
  // Ids are far below 2^40; the occurrence fills the low bits.
  return id * 1024 + seen++;
}

}  // namespace qzx
