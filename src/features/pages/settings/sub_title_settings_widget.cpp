/*
 * Sets up the caption label with its object name and AppTextStyle's medium style at size 16.
 */
#include "features/pages/settings/sub_title_settings_widget.h"

#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"

namespace qzx {

SubTitleSettingsWidget::SubTitleSettingsWidget(const QString& caption, QWidget* parent) : AppLabel(caption, parent) {
  setObjectName(QStringLiteral("SubTitleSettingsWidget"));
  AppTextStyle::apply(this, AppTextStyle::medium(std::nullopt, 16));
}

}  // namespace qzx
