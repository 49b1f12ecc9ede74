#pragma once

#include "features/pages/dashboard/dashboard_boxes_view.h"
#include "utils/order_time_util.h"

namespace qzx {

// One box per dish of the new lines (also in follow mode), in order of first appearance: the
// dish, the sum of its remaining quantities, in follow mode a chip per status, and a warning when
// its lines wait for cancel answers. A tap selects or unselects the whole dish.
class ViewByDishWidget : public DashboardBoxesView {
  Q_OBJECT
 public:
  explicit ViewByDishWidget(const DashboardHost& host, QWidget* parent = nullptr);
  void setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) override;
  const DataViewByDish& dishes() const { return dishes_; }

 protected:
  int boxCount() const override { return int(dishes_.second.size()); }
  qint64 boxKey(int index) const override { return dishes_.second[index].itemId; }
  DashboardBox* makeBox(int index, QWidget* parent) override;
  bool updateBox(int index, DashboardBox* box) override;
  VirtualScrollArea* makeArea(LayoutViewListType layout) override;

 private:
  DataViewByDish dishes_;
  bool emptyShown_ = true;
  bool overview_ = false;
};

}  // namespace qzx
