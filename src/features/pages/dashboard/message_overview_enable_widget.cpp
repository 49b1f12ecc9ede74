/*
 * Builds a fixed notice: a card tinted with red700 at 5% alpha, inset 16 by 8, holding a red info
 * icon and a bold message. Nothing in it reacts to input or to state.
 */
#include "features/pages/dashboard/message_overview_enable_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/responsive.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qzx {

MessageOverviewEnableWidget::MessageOverviewEnableWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MessageOverviewEnableWidget"));
  auto* outer = new QHBoxLayout(this);
  Responsive::setMargins(outer, 16, 8, 16, 8);
  auto* card = new DashboardFill;
  card->setFill(dashboard_look::withAlpha(AppColors::red700, 0.05));
  auto* row = new QHBoxLayout(card);
  Responsive::setMargins(row, 14, 10, 14, 10);
  Responsive::setSpacing(row, 10);
  const QColor red = QColor::fromRgba(AppColors::red700);
  auto* icon = new AppLabel;
  AppIcons::setPixmap(icon, AppIcon::info, red, 24);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  auto* text = dashboard_look::label(
      QStringLiteral("Đang ở chế độ theo dõi, tắt đi để sử dụng các chức năng khác."), 700, 16, QColor::fromRgba(AppColors::textDefault), true);
  text->setObjectName(QStringLiteral("followNotice"));
  // Stretch 1 gives the message all the width the icon leaves.
  row->addWidget(text, 1);
  outer->addWidget(card);
}

}  // namespace qzx
