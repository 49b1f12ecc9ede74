#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qzx::host {

// The main window's rectangle in physical pixels: origin and size are logical units (96 per
// inch), each number multiplied by dpi / 96 and truncated toward zero.
QRect scaledWindowRect(QPoint origin, QSize size, int dpi);

// The same rectangle in Qt's device-independent pixels for a screen with this pixel ratio.
QRect deviceIndependentRect(const QRect& physical, qreal devicePixelRatio);

}  // namespace qzx::host
