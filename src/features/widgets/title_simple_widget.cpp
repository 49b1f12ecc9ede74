/*
 * Builds the section title: a label holding the title text, named TitleSimpleWidget and drawn in
 * the bold text style.
 */
#include "features/widgets/title_simple_widget.h"

#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"

namespace qzx {

TitleSimpleWidget::TitleSimpleWidget(const QString& title, QWidget* parent) : AppLabel(title, parent) {
  setObjectName(QStringLiteral("TitleSimpleWidget"));
  AppTextStyle::apply(this, AppTextStyle::bold());
}

}  // namespace qzx
