/*
 * Builds the bar's right-aligned layout chooser and routes each choice to the state holder's
 * setter for whichever view is current. setState records the current view in view_ and shows that
 * view's stored layout on the chooser, so it decides where later choices go. The dish view has no
 * setter: choices made there are dropped and the chooser keeps its previous value.
 */
#include "features/pages/dashboard/dashboard_filter_widget.h"

#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/theme/responsive.h"
#include "features/widgets/chose_layout_type_base_widget.h"

#include <QHBoxLayout>

namespace qzx {

DashboardFilterWidget::DashboardFilterWidget(const DashboardHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("DashboardFilterWidget"));
  Responsive::setFixedHeight(this, 52);
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, 8);
  // The stretch pushes the chooser to the right edge.
  row->addStretch(1);
  chooser_ = new ChoseLayoutTypeBaseWidget(LayoutViewListType::listviewHorizontal, [this](LayoutViewListType type) {
    DashboardNotifier& holder = host_.holder();
    // view_ is the view recorded by the last setState, so the choice goes to that view's layout
    // field.
    switch (view_) {
      case DashboardViewType::orderTime: holder.changeViewByOrderTimeType(type); break;
      case DashboardViewType::table: holder.changeViewByTableType(type); break;
      case DashboardViewType::requestCancel: holder.changeViewDishCancel(type); break;
      case DashboardViewType::dish: break;
    }
  });
  row->addWidget(chooser_);
}

void DashboardFilterWidget::setState(const DashboardState& state) {
  view_ = state.viewType;
  switch (state.viewType) {
    case DashboardViewType::orderTime: chooser_->setCurrent(state.viewByOrderTimeType); break;
    case DashboardViewType::table: chooser_->setCurrent(state.viewByTableType); break;
    case DashboardViewType::requestCancel: chooser_->setCurrent(state.viewDishCancel); break;
    case DashboardViewType::dish: break;
  }
}

}  // namespace qzx
