#pragma once

#include "configs/app_colors.h"

#include <QFrame>

namespace qzx {

// A thin line between two parts of a screen: across a column (Qt::Horizontal) or down a row
// (Qt::Vertical), `thickness` pixels thick.
class Divider : public QFrame {
  Q_OBJECT
 public:
  explicit Divider(Qt::Orientation orientation, int thickness = 1, QRgb color = AppColors::dividerLine,
                   QWidget* parent = nullptr);
};

}  // namespace qzx
