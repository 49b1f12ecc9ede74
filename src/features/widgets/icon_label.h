#pragma once

#include "features/theme/app_icons.h"

#include <QWidget>

namespace qzx {

// One of the application's icons, drawn at a size in responsive units; it shows and does nothing
// else.
class IconLabel : public QWidget {
  Q_OBJECT
 public:
  IconLabel(AppIcon glyph, QColor color, double sizeUnits = 24, QWidget* parent = nullptr);
  AppIcon glyph() const { return glyph_; }
  QColor color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppIcon glyph_;
  QColor color_;
  double sizeUnits_;
};

}  // namespace qzx
