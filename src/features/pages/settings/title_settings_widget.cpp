/*
 * Builds the settings screen's section titles, in semi-bold type raised to size 20, and the header
 * row that pairs such a title with a reset button.
 */
#include "features/pages/settings/title_settings_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"

#include <QHBoxLayout>

namespace qzx {

TitleSettingsWidget::TitleSettingsWidget(const QString& title, QWidget* parent) : AppLabel(title, parent) {
  setObjectName(QStringLiteral("TitleSettingsWidget"));
  TextStyle style = AppTextStyle::semiBold();
  style.size = 20;
  AppTextStyle::apply(this, style);
}

// The returned widget has no parent, so the caller must put it in a layout or delete it. The
// stretch pushes the button to the right edge.
QWidget* TitleSettingsWidget::header(const QString& title, std::function<void()> reset) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("settingsHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new TitleSettingsWidget(title));
  row->addStretch(1);
  auto* button =
      new FilledButton(QStringLiteral("Đặt lại"), QColor(Qt::transparent), QColor::fromRgba(AppColors::primary));
  button->setObjectName(QStringLiteral("resetButton"));
  button->setTextStyle(AppTextStyle::semiBold());
  button->setAction(std::move(reset));
  row->addWidget(button);
  return header;
}

}  // namespace qzx
