#pragma once

// The box of one table, shared by the per-table view and the cancel-request view: a header with
// the table and the number of its lines, then one section per order call with its header, note
// and lines.

#include "features/pages/dashboard/dashboard_boxes_view.h"

#include <QPointer>

class QLabel;

namespace qzx {

class LineColumn;

class DashboardTableBox : public DashboardBox {
  Q_OBJECT
 public:
  enum class Kind {
    table,          // sections tinted by delay, numbered by call number; a tap selects the table's lines
    requestCancel,  // sections on grey, numbered by the order call's id; the box takes no taps
  };

  DashboardTableBox(const DashboardHost& host, Kind kind, TableModel table, const DashboardLook& look,
                    QWidget* parent = nullptr);

  bool updateFrom(const TableModel& table, const DashboardLook& look);
  ~DashboardTableBox() override;
  void refreshLook(const DashboardLook& look) override;
  const TableModel& table() const { return table_; }
  // Every line of every order call of the table, in order.
  const QList<LineItemModel>& lines() const { return lines_; }

 private:
  void apply(const DashboardLook& look);

  const DashboardHost& host_;
  Kind kind_;
  TableModel table_;
  QList<LineItemModel> lines_;
  bool overview_;
  DashboardTapArea* pressable_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* count_ = nullptr;
  LineColumn* list_ = nullptr;
};

}  // namespace qzx
