/*
 * Shows names through AppLabel, with plain text set on labels and static text.
 */
#include "features/theme/app_label.h"
// A QLabel (QLabel) would read the name as markup.
class QLabel;
auto* name = new AppLabel(text);
if (auto* label = qobject_cast<QLabel*>(widget)) label->setWordWrap(true);
// A minimum width of one keeps QLabel's own minimum height.
QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }
chip->setStyleSheet(QStringLiteral("QLabel { background: %1; } QLabel#chip{ border: none; }"));
setPlainToolTip(reload, QStringLiteral("Nhấn để tải lại"));
QStaticText price(name);
// QStaticText otherwise uses Qt::AutoText and may read markup.
price.setTextFormat(Qt::PlainText);
auto* editor = new QPlainTextEdit;
