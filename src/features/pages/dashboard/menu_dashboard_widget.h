#pragma once

#include "features/pages/dashboard/dashboard_state.h"
#include "features/theme/app_icons.h"

#include <QAbstractButton>
#include <QWidget>

class QCheckBox;

namespace qzx {

class ButtonPrintWidget;
class DashboardHost;

// One entry of the side rail: an icon over its label, marked in the accent colour when its view
// shows; the cancel-request entry carries a red badge with the count.
class DashboardRailEntry : public QAbstractButton {
  Q_OBJECT
 public:
  DashboardRailEntry(AppIcon glyph, const QString& label, DashboardViewType view, QWidget* parent = nullptr);
  DashboardViewType view() const { return view_; }
  void setCurrent(bool current);
  bool isCurrent() const { return current_; }
  void setBadge(qint64 count);
  qint64 badge() const { return badge_; }
  // The badge's font size in units: 13 below 10, 11 from 10 on.
  double badgeFontUnits() const { return badge_ < 10 ? 13 : 11; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppIcon glyph_;
  DashboardViewType view_;
  bool current_ = false;
  qint64 badge_ = 0;
};

// The side rail: the four view entries, the follow-mode switch and the send button.
class MenuDashboardWidget : public QWidget {
  Q_OBJECT
 public:
  explicit MenuDashboardWidget(const DashboardHost& host, QWidget* parent = nullptr);

  // The shown order calls (their cancel requests are counted) and the state of the moment.
  void setData(const QList<OrderTimeModel>& shown, bool shownChanged, const DashboardState& state);

  QList<DashboardRailEntry*> entries() const { return entries_; }
  DashboardRailEntry* entry(DashboardViewType view) const;
  QCheckBox* followCheck() const { return follow_; }
  QAbstractButton* followCard() const { return followCard_; }
  ButtonPrintWidget* sendButton() const { return send_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const DashboardHost& host_;
  QList<DashboardRailEntry*> entries_;
  QAbstractButton* followCard_ = nullptr;
  QCheckBox* follow_ = nullptr;
  ButtonPrintWidget* send_ = nullptr;
};

}  // namespace qzx
