#pragma once

#include "features/pages/dashboard/dashboard_boxes_view.h"

namespace qzx {

// One box per order call, oldest first: a header tinted by its delay with the time, the
// elapsed-time chip, the table, the waiter and the call number (a tap selects the call's lines),
// the call's note, and its lines.
class ViewByOrderTimeWidget : public DashboardBoxesView {
  Q_OBJECT
 public:
  explicit ViewByOrderTimeWidget(const DashboardHost& host, QWidget* parent = nullptr);
  void setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) override;
  // The order calls of the boxes, in order.
  const QList<OrderTimeModel>& boxes() const { return calls_; }

 protected:
  int boxCount() const override { return int(calls_.size()); }
  qint64 boxKey(int index) const override { return keys_[index]; }
  DashboardBox* makeBox(int index, QWidget* parent) override;
  bool updateBox(int index, DashboardBox* box) override;

 private:
  QList<OrderTimeModel> calls_;
  QList<qint64> keys_;
  bool emptyShown_ = true;
};

}  // namespace qzx
