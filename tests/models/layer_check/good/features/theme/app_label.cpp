#include "features/theme/app_label.h"
AppLabel::AppLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  label->setTextFormat(Qt::RichText);
  QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(widget->toolTip()), widget);
  widget->setToolTip(text);
