/*
 * Turns the shown order calls into one box per table. setData regroups the calls and gives each
 * table a key only when they changed. The base class then builds or refreshes the boxes by index
 * through makeBox and updateBox.
 */
#include "features/pages/dashboard/view_by_table_widget.h"

#include "features/pages/dashboard/dashboard_table_box.h"
#include "utils/order_time_util.h"

namespace qzx {

ViewByTableWidget::ViewByTableWidget(const DashboardHost& host, QWidget* parent) : DashboardBoxesView(host, parent) {
  setObjectName(QStringLiteral("ViewByTableWidget"));
}

void ViewByTableWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) {
  look_ = std::move(look);
  if (shownChanged) {
    emptyShown_ = shown.isEmpty();
    tables_ = OrderTimeUtil::getDataViewByTable(shown);
    keys_.clear();
    DashboardKeys keys;
    for (const TableModel& table : tables_) keys_ << keys.next(table.id);
  }
  // Emptiness follows the shown calls rather than tables_, and it is reset only when they change,
  // so a new look alone keeps the last shape.
  present(emptyShown_ ? Shape::emptyView : Shape::boxes, look_->viewByTableType);
}

DashboardBox* ViewByTableWidget::makeBox(int index, QWidget* parent) {
  return new DashboardTableBox(host_, DashboardTableBox::Kind::table, tables_[index], *look_, parent);
}

bool ViewByTableWidget::updateBox(int index, DashboardBox* box) {
  return static_cast<DashboardTableBox*>(box)->updateFrom(tables_[index], *look_);
}

}  // namespace qzx
