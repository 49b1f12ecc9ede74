/*
 * Paints one application icon as a fixed-size square.
 */
#include "features/widgets/icon_label.h"

#include "features/theme/responsive.h"

#include <QPainter>

namespace qzx {

IconLabel::IconLabel(AppIcon glyph, QColor color, double sizeUnits, QWidget* parent)
    : QWidget(parent), glyph_(glyph), color_(color), sizeUnits_(sizeUnits) {
  setObjectName(QStringLiteral("IconLabel"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize IconLabel::sizeHint() const {
  const int side = Responsive::w(sizeUnits_);
  return {side, side};
}

void IconLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Uses the smaller side and centres it, so a widget stretched out of square still shows an
  // undistorted icon; the device pixel ratio keeps the pixmap sharp on high-density screens.
  const int side = qMin(width(), height());
  const QPoint at((width() - side) / 2, (height() - side) / 2);
  painter.drawPixmap(at, AppIcons::pixmap(glyph_, color_, side, devicePixelRatioF()));
}

}  // namespace qzx
