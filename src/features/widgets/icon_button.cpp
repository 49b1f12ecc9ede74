/*
 * Builds a flat round tool button that shows an application icon. The lambda given to
 * Responsive::follow sets every size-dependent property. setGlyph stores the glyph and colour so
 * each rerun of that lambda can render the icon again at the current size.
 */
#include "features/widgets/icon_button.h"

#include "configs/app_colors.h"
#include "features/theme/responsive.h"

namespace qzx {

IconButton::IconButton(AppIcon glyph, QColor color, const QString& name, double sizeUnits, QWidget* parent)
    : QToolButton(parent), glyph_(glyph), color_(color), sizeUnits_(sizeUnits) {
  setAccessibleName(name);
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  Responsive::follow(this, [this] {
    // The radius is half the button's side, which makes the hover and pressed backgrounds
    // circular.
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: %1px; }"
                                 "QToolButton:hover { background: %2; }"
                                 "QToolButton:pressed { background: %3; }")
                      .arg(Responsive::w(sizeUnits_ + 16) / 2)
                      .arg(QColor::fromRgba(AppColors::hoverShade).name(QColor::HexArgb),
                           QColor::fromRgba(AppColors::pressedShade).name(QColor::HexArgb)));
    const int side = Responsive::w(sizeUnits_);
    setIconSize(QSize(side, side));
    // The button is 16 units larger than the icon in each direction, leaving padding around the
    // glyph.
    setFixedSize(side + Responsive::w(16), side + Responsive::w(16));
    setGlyph(glyph_, color_);
  });
}

void IconButton::setGlyph(AppIcon glyph, QColor color) {
  glyph_ = glyph;
  color_ = color;
  setIcon(AppIcons::icon(glyph, color, Responsive::w(sizeUnits_)));
}

}  // namespace qzx
