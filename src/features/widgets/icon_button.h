#pragma once

#include "features/theme/app_icons.h"

#include <QToolButton>

namespace qzx {

// A round, flat button showing one of the application's icons.
class IconButton : public QToolButton {
  Q_OBJECT
 public:
  // `name` is what an accessibility client reads for the icon (the button shows no text).
  IconButton(AppIcon glyph, QColor color, const QString& name, double sizeUnits = 24, QWidget* parent = nullptr);
  void setGlyph(AppIcon glyph, QColor color);
  AppIcon glyph() const { return glyph_; }
  QColor color() const { return color_; }

 private:
  AppIcon glyph_;
  QColor color_;
  double sizeUnits_;
};

}  // namespace qzx
