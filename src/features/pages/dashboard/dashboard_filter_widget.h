#pragma once

#include "features/pages/dashboard/dashboard_state.h"

#include <QWidget>

namespace qzx {

class ChoseLayoutTypeBaseWidget;
class DashboardHost;

// The bar above the views: on its right the layout chooser of the view that shows. The per-dish
// view has no layout choice; the page leaves the bar out there.
class DashboardFilterWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DashboardFilterWidget(const DashboardHost& host, QWidget* parent = nullptr);
  void setState(const DashboardState& state);
  ChoseLayoutTypeBaseWidget* chooser() const { return chooser_; }

 private:
  const DashboardHost& host_;
  DashboardViewType view_ = DashboardViewType::orderTime;
  ChoseLayoutTypeBaseWidget* chooser_ = nullptr;
};

}  // namespace qzx
