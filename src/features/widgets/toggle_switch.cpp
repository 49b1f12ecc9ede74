/*
 * Sets up and paints a checkable on/off switch. Clicks flip the checked state, and the switch can
 * take keyboard focus. Each paint draws a pill-shaped track in the primary or outline colour, a
 * focus ring when focused, and a white knob at the right end when checked or at the left end
 * otherwise.
 */
#include "features/widgets/toggle_switch.h"

#include "configs/app_colors.h"
#include "features/theme/responsive.h"

#include <QPainter>
#include <QPainterPath>

namespace qzx {

ToggleSwitch::ToggleSwitch(const QString& name, QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("ToggleSwitch"));
  setCheckable(true);
  setAccessibleName(name);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const { return {Responsive::w(52), Responsive::w(32)}; }

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 1-pixel inset keeps the 2-pixel focus stroke, which is centred on the track edge, inside
  // the widget.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  const qreal radius = box.height() / 2;
  QPainterPath track;
  track.addRoundedRect(box, radius, radius);
  const QColor on = QColor::fromRgba(AppColors::primary);
  const QColor off = QColor::fromRgba(AppColors::outline);
  painter.fillPath(track, isChecked() ? on : off);
  if (hasFocus()) painter.strokePath(track, QPen(QColor::fromRgba(AppColors::accent), 2));
  // At a scale where Responsive::w returns its argument, the 52×32 hint gives a 50×30 box and a
  // knob of 22 at y 5. Its x is 51−4−22 = 25 when checked and 5 when not.
  const qreal knob = box.height() - Responsive::w(8);
  const qreal y = box.top() + (box.height() - knob) / 2;
  const qreal x = isChecked() ? box.right() - Responsive::w(4) - knob : box.left() + Responsive::w(4);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, y, knob, knob));
}

}  // namespace qzx
