#pragma once

#include "features/theme/app_icons.h"

#include <QToolButton>

namespace qzx {

// A round, flat button showing one of the application's icons.
class IconButton : public QToolButton {
  Q_OBJECT
 public:
  IconButton(AppIcon glyph, QColor color, double sizeUnits = 24, QWidget* parent = nullptr);
  void setGlyph(AppIcon glyph, QColor color);
  AppIcon glyph() const { return glyph_; }
  QColor color() const { return color_; }

 private:
  AppIcon glyph_;
  QColor color_;
  double sizeUnits_;
};

}  // namespace qzx
