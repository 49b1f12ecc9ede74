/*
 * Builds the cancel-request view from the shown order calls. When they change, setData regroups
 * them into tables that have cancel requests and gives each table a key. The base class then makes
 * or refreshes one requestCancel box per index.
 */
#include "features/pages/dashboard/view_request_cancel_widget.h"

#include "features/pages/dashboard/dashboard_table_box.h"
#include "utils/order_time_util.h"

namespace qzx {

ViewRequestCancelWidget::ViewRequestCancelWidget(const DashboardHost& host, QWidget* parent)
    : DashboardBoxesView(host, parent) {
  setObjectName(QStringLiteral("ViewRequestCancelWidget"));
}

void ViewRequestCancelWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, DashboardLookPtr look) {
  look_ = std::move(look);
  if (shownChanged) {
    tables_ = OrderTimeUtil::getRequestCancelByTable(shown);
    keys_.clear();
    DashboardKeys keys;
    for (const TableModel& table : tables_) keys_ << keys.next(table.id);
  }
  // The empty view follows tables_, so shown calls that hold no cancel request also give the empty
  // view.
  present(tables_.isEmpty() ? Shape::emptyView : Shape::boxes, look_->viewDishCancel);
}

DashboardBox* ViewRequestCancelWidget::makeBox(int index, QWidget* parent) {
  return new DashboardTableBox(host_, DashboardTableBox::Kind::requestCancel, tables_[index], *look_, parent);
}

bool ViewRequestCancelWidget::updateBox(int index, DashboardBox* box) {
  return static_cast<DashboardTableBox*>(box)->updateFrom(tables_[index], *look_);
}

}  // namespace qzx
