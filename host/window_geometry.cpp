/*
 * Converts the main window's logical rectangle to physical pixels, and physical rectangles to Qt's
 * device-independent pixels.
 */
#include "host/window_geometry.h"

#include "host/host_rules.h"

#include <QtMath>

namespace qzx::host {

QRect scaledWindowRect(QPoint origin, QSize size, int dpi) {
  return QRect(scaleLogicalUnit(origin.x(), dpi), scaleLogicalUnit(origin.y(), dpi),
               scaleLogicalUnit(size.width(), dpi), scaleLogicalUnit(size.height(), dpi));
}

QRect deviceIndependentRect(const QRect& physical, qreal devicePixelRatio) {
  // A zero or negative ratio counts as 1, so division never uses it.
  if (devicePixelRatio <= 0) devicePixelRatio = 1;
  // Each number is rounded to nearest: 151 at ratio 1.5 gives 101.
  return QRect(qRound(physical.x() / devicePixelRatio), qRound(physical.y() / devicePixelRatio),
               qRound(physical.width() / devicePixelRatio),
               qRound(physical.height() / devicePixelRatio));
}

}  // namespace qzx::host
