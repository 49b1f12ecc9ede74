/*
 * Builds text styles (weight, size in responsive units, colour) and puts them on widgets, so that
 * a later change of scale can recompute their pixel size. The four style makers all go through
 * make, which fills a missing size with 14 units and a missing colour with the default text
 * colour. apply stores the style's size as a dynamic property on the widget; rescale and hasStyle
 * only read that property, so they see nothing on a widget that never went through apply.
 */
#include "features/theme/app_text_style.h"

#include "features/theme/app_label.h"
#include "features/theme/responsive.h"

#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace qzx {

namespace {

// Marks a widget as styled and holds its size in units.
constexpr char kSizeProperty[] = "qzxTextSize";

TextStyle make(int weight, std::optional<QColor> color, std::optional<double> size) {
  TextStyle style;
  style.weight = weight;
  style.size = size.value_or(14);
  style.color = color.value_or(QColor::fromRgba(AppTextStyle::defaultColor));
  return style;
}

}  // namespace

namespace AppTextStyle {

TextStyle regular(std::optional<QColor> color, std::optional<double> size) { return make(400, color, size); }
TextStyle medium(std::optional<QColor> color, std::optional<double> size) { return make(500, color, size); }
TextStyle semiBold(std::optional<QColor> color) { return make(600, color, 14); }
TextStyle bold(std::optional<QColor> color, std::optional<double> size) { return make(700, color, size); }

QFont font(const TextStyle& style) {
  QFont f(QString::fromLatin1(kFamily));
  // The size is kept in units and turned into pixels only here, at the current scale.
  f.setPixelSize(Responsive::sp(style.size));
  f.setWeight(QFont::Weight(style.weight));
  return f;
}

void apply(QWidget* widget, const TextStyle& style) {
  if (!widget) return;
  widget->setFont(font(style));
  QPalette palette = widget->palette();
  bool same = true;
  // All three roles get the colour, so labels, editors and buttons all draw it; same stays true
  // only if every one of them already matched.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    same = same && palette.color(role) == style.color;
    palette.setColor(role, style.color);
  }
  // A widget made in place that already has the colour keeps inheriting it: a palette of its
  // own costs every widget of a long list a resolution.
  if (!same) widget->setPalette(palette);
  widget->setProperty(kSizeProperty, style.size);
}

void rescale(QWidget* widget) {
  const QVariant size = widget->property(kSizeProperty);
  // A widget never given a style keeps its font as it is.
  if (!size.isValid()) return;
  QFont f = widget->font();
  // Only the pixel size changes; the family and weight of the widget's current font stay.
  f.setPixelSize(Responsive::sp(size.toDouble()));
  widget->setFont(f);
}

bool hasStyle(const QWidget* widget) { return widget->property(kSizeProperty).isValid(); }

QLabel* messageLabel(const QString& text) {
  auto* label = new AppLabel(text);
  label->setObjectName(QStringLiteral("placeholderMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  apply(label, regular());
  return label;
}

}  // namespace AppTextStyle

}  // namespace qzx
