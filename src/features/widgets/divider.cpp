/*
 * Sets a horizontal or vertical line shape and fixes the thickness across it. The line is painted
 * with a stylesheet background in the given ARGB colour, and the border is removed.
 */
#include "features/widgets/divider.h"

namespace qzx {

Divider::Divider(Qt::Orientation orientation, int thickness, QRgb color, QWidget* parent) : QFrame(parent) {
  if (orientation == Qt::Horizontal) {
    setFrameShape(QFrame::HLine);
    setFixedHeight(thickness);
  } else {
    setFrameShape(QFrame::VLine);
    setFixedWidth(thickness);
  }
  setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QColor::fromRgba(color).name(QColor::HexArgb)));
}

}  // namespace qzx
