/*
 * Stacks a 36-unit spinner over the message, 12 units apart, centred vertically between two equal
 * stretches.
 */
#include "features/widgets/app_loading_simple_widget.h"

#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/circular_progress_indicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

AppLoadingSimpleWidget::AppLoadingSimpleWidget(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppLoadingSimpleWidget"));
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  // AlignHCenter keeps the spinner at its own size in the middle of the column.
  column->addWidget(new CircularProgressIndicator(36), 0, Qt::AlignHCenter);
  Responsive::addSpacing(column, 12);
  column->addWidget(AppTextStyle::messageLabel(message));
  column->addStretch(1);
}

}  // namespace qzx
