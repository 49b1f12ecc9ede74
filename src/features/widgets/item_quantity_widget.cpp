/*
 * Draws a quantity as a number centred in a filled circle, sized from the bold font it applies to
 * itself.
 */
#include "features/widgets/item_quantity_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>

namespace qzx {

namespace {
constexpr QRgb kBadgeFill = AppColors::badgeFill;
}  // namespace

ItemQuantityWidget::ItemQuantityWidget(qint64 quantity, QWidget* parent) : QWidget(parent), quantity_(quantity) {
  setObjectName(QStringLiteral("ItemQuantityWidget"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::bold());
  setAccessibleName(QString::number(quantity_));
}

QSize ItemQuantityWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // The side is the larger of the text height plus 10 units and the number's width plus 14 units.
  // Short numbers therefore give a circle sized by the font, and longer ones widen it.
  const int side = qMax(metrics.height() + Responsive::w(10),
                        metrics.horizontalAdvance(QString::number(quantity_)) + Responsive::w(14));
  return {side, side};
}

void ItemQuantityWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The circle is centred in the largest square that fits, so extra width or height only adds
  // empty space.
  const int side = qMin(width(), height());
  const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kBadgeFill));
  painter.drawEllipse(circle);
  // The number uses the palette's window text colour over the fixed badge fill.
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  painter.drawText(circle, Qt::AlignCenter, QString::number(quantity_));
}

}  // namespace qzx
