/*
 * Lays out a one-line loading notice: an 18-unit spinner, an 8-unit gap and the message, centred
 * by stretches on both sides.
 */
#include "features/widgets/app_loading_line_widget.h"

#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/circular_progress_indicator.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qzx {

AppLoadingLineWidget::AppLoadingLineWidget(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppLoadingLineWidget"));
  auto* row = new QHBoxLayout(this);
  // With no margins the row is only as tall as its spinner and text.
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(new CircularProgressIndicator(18));
  Responsive::addSpacing(row, 8);
  auto* label = AppTextStyle::messageLabel(message);
  // Word wrap is turned off, so the message stays on its one line.
  label->setWordWrap(false);
  row->addWidget(label);
  row->addStretch(1);
}

}  // namespace qzx
