/*
 * Makes the two filled buttons of dialog rows: ButtonSimpleWidget runs the action it is given, in
 * the primary colour with white content unless told otherwise, and ButtonCancelWidget closes its
 * navigator's top route with false.
 */
#include "features/dialogs/dialog_buttons.h"

#include "configs/app_colors.h"
#include "features/navigation/navigator.h"

namespace qzx {

ButtonSimpleWidget::ButtonSimpleWidget(std::function<void()> action, const QString& label,
                                       std::optional<QColor> background, std::optional<QColor> content,
                                       QWidget* parent)
    : FilledButton(label, background.value_or(QColor::fromRgba(AppColors::primary)), content.value_or(Qt::white),
                   parent) {
  setObjectName(QStringLiteral("ButtonSimpleWidget"));
  setAction(std::move(action));
}

ButtonCancelWidget::ButtonCancelWidget(QWidget* parent)
    : FilledButton(QStringLiteral("Huỷ"), QColor::fromRgba(kButtonGrey), Qt::white, parent) {
  setObjectName(QStringLiteral("ButtonCancelWidget"));
  setAction([this] { pop(this, false); });
}

}  // namespace qzx
