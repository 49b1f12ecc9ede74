#pragma once

#include "features/pages/dashboard/dashboard_boxes_view.h"

namespace qzx {

// One box per table in the order the tables first appear: its order calls as sections (cancel
// lines left out), a tap outside the line rows selecting all the table's lines.
class ViewByTableWidget : public DashboardBoxesView {
  Q_OBJECT
 public:
  explicit ViewByTableWidget(const DashboardHost& host, QWidget* parent = nullptr);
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
  bool emptyShown_ = true;
};

}  // namespace qzx
