/*
 * Configures a FilledButton with an icon glyph and an action. When no colours are given, the
 * background defaults to the primary colour and the content to white. A height is set only when
 * units are passed; otherwise the natural height stays.
 */
#include "features/widgets/button_with_icon_widget.h"

#include "configs/app_colors.h"

namespace qzx {

ButtonWithIconWidget::ButtonWithIconWidget(std::function<void()> action, const QString& label,
                                           std::optional<QColor> background, std::optional<QColor> content,
                                           std::optional<double> heightUnits, AppIcon icon, QWidget* parent)
    : FilledButton(label, background.value_or(QColor::fromRgba(AppColors::primary)), content.value_or(Qt::white),
                   parent) {
  setObjectName(QStringLiteral("ButtonWithIconWidget"));
  setIconGlyph(icon);
  setAction(std::move(action));
  if (heightUnits) setButtonHeight(*heightUnits);
}

}  // namespace qzx
