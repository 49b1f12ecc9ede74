/*
 * Draws a spinning arc over a faint ring. A 16 ms timer advances the angle by 6 degrees per tick
 * and repaints, so a full turn takes 60 ticks, about one second. The timer runs only between
 * showEvent and hideEvent.
 */
#include "features/widgets/circular_progress_indicator.h"

#include "features/theme/responsive.h"

#include <QPainter>

namespace qzx {

CircularProgressIndicator::CircularProgressIndicator(double sizeUnits, QColor color, QWidget* parent)
    : QWidget(parent), sizeUnits_(sizeUnits), color_(color) {
  setObjectName(QStringLiteral("CircularProgressIndicator"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 6) % 360;
    update();
  });
}

QSize CircularProgressIndicator::sizeHint() const {
  const int side = Responsive::w(sizeUnits_);
  return {side, side};
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int side = qMin(width(), height());
  // The stroke is a tenth of the side, and at least 2 pixels. The box is inset by half the stroke
  // so the stroke stays inside the widget.
  const qreal pen = qMax(2.0, side / 10.0);
  const QRectF box((width() - side) / 2.0 + pen / 2, (height() - side) / 2.0 + pen / 2, side - pen, side - pen);
  QColor track = color_;
  track.setAlphaF(0.15);
  painter.setPen(QPen(track, pen));
  painter.drawEllipse(box);
  painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
  // Qt angles are in sixteenths of a degree. The negative start turns the arc clockwise as angle_
  // grows, and the arc spans 100 degrees.
  painter.drawArc(box, -angle_ * 16, 100 * 16);
}

void CircularProgressIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void CircularProgressIndicator::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

}  // namespace qzx
