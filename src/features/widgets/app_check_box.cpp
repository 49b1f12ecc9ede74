/*
 * Paints a check box by hand: a square icon box in green or grey, then the label to its right,
 * with a hover shade over the whole line. Every length is in units through Responsive::w, so both
 * the size hints and the painting follow the scale. paintBox is static, so other rows can draw the
 * same box.
 */
#include "features/widgets/app_check_box.h"

#include "configs/app_colors.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>

namespace qzx {

AppCheckBox::AppCheckBox(const QString& label, QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("AppCheckBox"));
  setText(label);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The label's font comes from the theme's medium 16-unit text style.
  AppTextStyle::apply(this, AppTextStyle::medium(std::nullopt, 16));
}

// The box is 30 units wide and high: 30 px at scale 1, 45 px at 1.5.
int AppCheckBox::boxSide() { return Responsive::w(30); }

void AppCheckBox::paintBox(QPainter& painter, const QRect& box, bool checked, qreal devicePixelRatio) {
  const QColor color = checked ? QColor::fromRgba(AppColors::primary) : QColor::fromRgba(AppColors::grey700);
  // The icon pixmap is asked for at the box width and the device pixel ratio, so it stays sharp on
  // dense screens.
  painter.drawPixmap(box, AppIcons::pixmap(checked ? AppIcon::checkBoxOn : AppIcon::checkBoxOff, color, box.width(),
                                           devicePixelRatio));
}

QSize AppCheckBox::sizeHint() const {
  const QFontMetrics metrics(font());
  // Width is 4 left + box + 10 gap (the 14) + text + 8 right. At scale 1, with a 100 px label: 30
  // + 14 + 100 + 8 = 152. Height is at least 48 units, so the line stays a touch target.
  return {boxSide() + Responsive::w(14) + metrics.horizontalAdvance(text()) + Responsive::w(8),
          qMax(Responsive::w(48), metrics.height() + Responsive::w(12))};
}

// The least width keeps 40 units beyond the box; the label then wraps in paintEvent, because its
// text box uses TextWordWrap.
QSize AppCheckBox::minimumSizeHint() const { return {boxSide() + Responsive::w(40), sizeHint().height()}; }

void AppCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // WA_Hover, set in the constructor, makes entering and leaving repaint, so the shade follows the
  // mouse.
  if (underMouse()) painter.fillRect(rect(), QColor::fromRgba(AppColors::lineHoverShade));
  const int side = boxSide();
  const int left = Responsive::w(4);
  paintBox(painter, QRect(left, (height() - side) / 2, side, side), isChecked(), devicePixelRatioF());
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  const QRect textBox(left + side + Responsive::w(10), 0, width() - left - side - Responsive::w(10), height());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
}

}  // namespace qzx
