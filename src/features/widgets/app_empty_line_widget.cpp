/*
 * Lays out a one-line empty notice: a grey info icon and the message, held in the middle by equal
 * stretches on both sides.
 */
#include "features/widgets/app_empty_line_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qzx {

AppEmptyLineWidget::AppEmptyLineWidget(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppEmptyLineWidget"));
  auto* row = new QHBoxLayout(this);
  row->addStretch(1);
  auto* icon = new AppLabel;
  // The icon is 20 units, drawn in the theme's grey.
  AppIcons::setPixmap(icon, AppIcon::info, QColor::fromRgba(AppColors::grey), 20);
  row->addWidget(icon);
  row->addWidget(AppTextStyle::messageLabel(message));
  row->addStretch(1);
}

}  // namespace qzx
