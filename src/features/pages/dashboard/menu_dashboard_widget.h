#pragma once

#include "features/pages/dashboard/dashboard_state.h"
#include "features/widgets/side_rail.h"

#include <QAbstractButton>
#include <QWidget>

class QCheckBox;

namespace qzx {

class ButtonPrintWidget;
class DashboardHost;

// An entry of the side rail; the cancel-request entry carries a red badge with the count.
using DashboardRailEntry = SideRailEntry;

// The side rail: the four view entries, the follow-mode switch and the send button.
class MenuDashboardWidget : public SideRail {
  Q_OBJECT
 public:
  explicit MenuDashboardWidget(const DashboardHost& host, QWidget* parent = nullptr);

  // The shown order calls (their cancel requests are counted) and the state of the moment.
  void setData(const QList<OrderTimeModel>& shown, bool shownChanged, const DashboardState& state);

  DashboardRailEntry* entry(DashboardViewType view) const { return SideRail::entry(qint64(view)); }
  QCheckBox* followCheck() const { return follow_; }
  QAbstractButton* followCard() const { return followCard_; }
  ButtonPrintWidget* sendButton() const { return send_; }

 private:
  const DashboardHost& host_;
  QAbstractButton* followCard_ = nullptr;
  QCheckBox* follow_ = nullptr;
  ButtonPrintWidget* send_ = nullptr;
};

}  // namespace qzx
