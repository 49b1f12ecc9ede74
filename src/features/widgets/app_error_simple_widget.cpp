/*
 * Stacks a message and a "Thử lại" button that runs the given retry, centred vertically between
 * two equal stretches.
 */
#include "features/widgets/app_error_simple_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

AppErrorSimpleWidget::AppErrorSimpleWidget(std::function<void()> retry, const QString& message, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("AppErrorSimpleWidget"));
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  column->addWidget(AppTextStyle::messageLabel(message));
  Responsive::addSpacing(column, 12);
  auto* button = new FilledButton(QStringLiteral("Thử lại"), QColor::fromRgba(AppColors::accent), Qt::white);
  button->setObjectName(QStringLiteral("retryButton"));
  // The retry callable is moved into the button, which runs it when pressed.
  button->setAction(std::move(retry));
  // AlignHCenter keeps the button at its own width instead of the full column width.
  column->addWidget(button, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

}  // namespace qzx
