/*
 * Screen helpers: a monitor's DPI in physical pixels, and the screen for a desktop point, falling
 * back to the nearest screen by squared distance.
 */
#include "engine/screen_metrics.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

#include <limits>

namespace qzx::engine {

int screenDpi(const QScreen* screen) {
  if (!screen) return 96;
  return qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}

QScreen* screenNearest(const QPoint& point) {
  if (QScreen* screen = QGuiApplication::screenAt(point)) return screen;
  QScreen* nearest = QGuiApplication::primaryScreen();
  qint64 best = std::numeric_limits<qint64>::max();
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    // The gap to the rectangle along each axis, zero within its span: x 2000 against right 1919
    // gives dx 81; qint64 keeps the squares from overflowing.
    const qint64 dx = point.x() < area.left() ? area.left() - point.x()
                      : point.x() > area.right() ? point.x() - area.right() : 0;
    const qint64 dy = point.y() < area.top() ? area.top() - point.y()
                      : point.y() > area.bottom() ? point.y() - area.bottom() : 0;
    const qint64 distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = screen;
    }
  }
  return nearest;
}

}  // namespace qzx::engine
