/*
 * Gives any horizontal QSlider the settings look: a minimum height of Responsive::w(40), a
 * pointing-hand cursor, and a style sheet whose groove, filled part and round knob are sized with
 * Responsive::w and coloured from AppColors.
 */
#include "features/pages/settings/settings_slider_style.h"

#include "configs/app_colors.h"
#include "features/theme/responsive.h"

#include <QColor>
#include <QSlider>

namespace qzx {

namespace settings_slider {

void style(QSlider* slider) {
  // Sizes are read once, at the call; nothing here restyles the slider later.
  const int knob = Responsive::w(26);
  const int track = Responsive::w(6);
  slider->setMinimumHeight(Responsive::w(40));
  slider->setCursor(Qt::PointingHandCursor);
  slider->setStyleSheet(
      QStringLiteral("QSlider::groove:horizontal { height: %1px; background: %2; border-radius: %3px; }"
                     "QSlider::sub-page:horizontal { background: %4; border-radius: %3px; }"
                     "QSlider::handle:horizontal { background: %4; width: %5px; height: %5px; margin: -%6px 0;"
                     " border-radius: %7px; }")
          .arg(track)
          .arg(QColor::fromRgba(AppColors::outline).name())
          .arg(track / 2)
          .arg(QColor::fromRgba(AppColors::accent).name())
          .arg(knob)
          .arg((knob - track) / 2)
          .arg(knob / 2));
}

}  // namespace settings_slider

}  // namespace qzx
