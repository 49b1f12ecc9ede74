#pragma once

// The frame of the overview's views: the empty view, or the boxes in a horizontal list or a grid
// that build only the boxes in view. A new data value or look keeps the built boxes whose key
// remains and lets each bring itself up to date; only new boxes are built.

#include "configs/enums.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/widgets/virtual_scroll_area.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qzx {

class SwitchBox;


// A box of a view: brought up to date in place from the view's current data and look.
class DashboardBox : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // After a new look only (selection, colours, clock): marks and tints.
  virtual void refreshLook(const DashboardLook& look) = 0;
  // In the horizontal list a box is exactly this wide (0: as its content wants).
  void setListWidth(int width) {
    listWidth_ = width;
    if (width > 0) setFixedWidth(width);
    updateGeometry();
  }
  // The list asks for the width alone; its height is the list's, so no text is laid out for it.
  QSize sizeHint() const override { return listWidth_ > 0 ? QSize(listWidth_, listWidth_) : QWidget::sizeHint(); }
  // The view's newest look, held: rows built later (scrolled into view) are drawn with it.
  void holdLook(DashboardLookPtr look) { look_ = std::move(look); }
  const DashboardLook& look() const { return *look_; }

 private:
  int listWidth_ = 0;
  DashboardLookPtr look_;
};

class DashboardBoxesView : public QWidget {
  Q_OBJECT
 public:
  // The list or grid while boxes show; none while the empty view or nothing shows.
  VirtualScrollArea* area() const { return area_; }
  // The boxes built now, in index order.
  QList<DashboardBox*> builtBoxes() const;
  // New order calls (shownChanged) and a new look. Each view derives its boxes from the order calls.
  virtual void setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) = 0;

 protected:
  DashboardBoxesView(const DashboardHost& host, QWidget* parent);

  enum class Shape { emptyView, emptyArea, boxes };
  // How many boxes, each one's key (unique), a new box for an index, and a kept box brought up to
  // date for its (maybe new) index; answering false has it built anew.
  virtual int boxCount() const = 0;
  virtual qint64 boxKey(int index) const = 0;
  virtual DashboardBox* makeBox(int index, QWidget* parent) = 0;
  virtual bool updateBox(int index, DashboardBox* box) = 0;
  // makeBox, the box holding the look.
  DashboardBox* newBox(int index, QWidget* parent);
  // The area for a layout; the grid and the horizontal list unless a view has its own.
  virtual VirtualScrollArea* makeArea(LayoutViewListType layout);

  // Shows the empty view, an empty area or the boxes; with boxes, the built ones are kept when
  // the layout and the box width stay, else everything is built afresh.
  void present(Shape shape, LayoutViewListType layout);
  // After a new look alone: every built box refreshes its marks.
  void refreshBuilt();
  // The next present builds a new area (what the area's shape depends on changed).
  void dropArea() { area_ = nullptr; }

  const DashboardHost& host_;
  DashboardLookPtr look_;

 private:
  SwitchBox* box_ = nullptr;
  QPointer<VirtualScrollArea> area_;
  Shape shape_ = Shape::emptyArea;
  LayoutViewListType layout_ = LayoutViewListType::listviewHorizontal;
  double boxSize_ = 0;
  bool first_ = true;
};

// Keys of items that carry ids which may repeat: the id with its occurrence.
class DashboardKeys {
 public:
  qint64 next(qint64 id);
  void clear() { seen_.clear(); }

 private:
  QHash<qint64, int> seen_;
};

}  // namespace qzx
