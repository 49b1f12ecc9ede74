#pragma once

#include "features/pages/dashboard/dashboard_boxes_view.h"

namespace qzx {

// One box per table with cancel requests: the lines that wait for an answer and the unmatched
// cancel lines, each with its refuse and accept rows. The boxes take no taps themselves.
class ViewRequestCancelWidget : public DashboardBoxesView {
  Q_OBJECT
 public:
  explicit ViewRequestCancelWidget(const DashboardHost& host, QWidget* parent = nullptr);
  void setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) override;
  const QList<TableModel>& boxes() const { return tables_; }

 protected:
  int boxCount() const override { return int(tables_.size()); }
  qint64 boxKey(int index) const override { return keys_[index]; }
  DashboardBox* makeBox(int index, QWidget* parent) override;
  bool updateBox(int index, DashboardBox* box) override;

 private:
  QList<TableModel> tables_;
  QList<qint64> keys_;
};

}  // namespace qzx
