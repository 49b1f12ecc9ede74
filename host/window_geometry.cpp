#include "host/window_geometry.h"

#include <QtMath>

namespace qzx::host {

namespace {

// Integer arithmetic keeps the truncation exact (1280 * 120 / 96 is 1600, not 1599.99...).
int scaled(int value, int dpi) { return static_cast<int>(static_cast<qint64>(value) * dpi / 96); }

}  // namespace

QRect scaledWindowRect(QPoint origin, QSize size, int dpi) {
  return QRect(scaled(origin.x(), dpi), scaled(origin.y(), dpi), scaled(size.width(), dpi),
               scaled(size.height(), dpi));
}

QRect deviceIndependentRect(const QRect& physical, qreal devicePixelRatio) {
  if (devicePixelRatio <= 0) devicePixelRatio = 1;
  return QRect(qRound(physical.x() / devicePixelRatio), qRound(physical.y() / devicePixelRatio),
               qRound(physical.width() / devicePixelRatio),
               qRound(physical.height() / devicePixelRatio));
}

}  // namespace qzx::host
