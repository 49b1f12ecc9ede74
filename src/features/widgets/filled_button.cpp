/*
 * Paints a rounded, filled button with an optional glyph before its label. contentSize measures
 * glyph, gap and text from the font. sizeHint pads that size or uses a fixed height, and keeps the
 * minimum width. paintEvent picks a fill by state, outlines the focused button, and scales the
 * content down to fit. Clicks run the stored action, and text style changes always keep the
 * content colour.
 */
#include "features/widgets/filled_button.h"

#include "features/theme/responsive.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace qzx {

FilledButton::FilledButton(const QString& label, QColor background, QColor content, QWidget* parent)
    : QAbstractButton(parent), background_(background), content_(content) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setTextStyle(AppTextStyle::regular(content));
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) action_();
  });
}

void FilledButton::setTextStyle(const TextStyle& style) {
  TextStyle s = style;
  // The content colour overrides the style's colour so the text matches the glyph.
  s.color = content_;
  AppTextStyle::apply(this, s);
  updateGeometry();
  update();
}

void FilledButton::setIconGlyph(std::optional<AppIcon> glyph) {
  glyph_ = glyph;
  updateGeometry();
  update();
}

void FilledButton::setAction(std::function<void()> action) { action_ = std::move(action); }

void FilledButton::setButtonHeight(double units) {
  heightUnits_ = units;
  updateGeometry();
}

void FilledButton::setMinimumButtonWidth(double units) {
  minWidthUnits_ = units;
  updateGeometry();
}

QSize FilledButton::contentSize() const {
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text());
  // The glyph is 1.25 times the line height; the gap exists only when there is both a glyph and
  // text.
  const int iconSide = glyph_ ? qRound(metrics.height() * 1.25) : 0;
  const int gap = (glyph_ && !text().isEmpty()) ? Responsive::w(8) : 0;
  return {textWidth + iconSide + gap, qMax(metrics.height(), iconSide)};
}

QSize FilledButton::sizeHint() const {
  const QSize content = contentSize();
  const int padX = Responsive::w(18);
  // A positive height in units wins; otherwise the height is the content height plus 22 units of
  // padding.
  int height = heightUnits_ > 0 ? Responsive::w(heightUnits_) : content.height() + Responsive::w(22);
  int width = content.width() + 2 * padX;
  width = qMax(width, Responsive::w(minWidthUnits_));
  return {width, height};
}

QSize FilledButton::minimumSizeHint() const {
  return {qMax(Responsive::w(minWidthUnits_), Responsive::w(40)), sizeHint().height()};
}

void FilledButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = background_;
  // Disabled outranks pressed, which outranks hover; a disabled fill keeps 45% of its alpha.
  if (!isEnabled()) {
    fill.setAlphaF(fill.alphaF() * 0.45);
  } else if (isDown()) {
    fill = fill.darker(118);
  } else if (underMouse()) {
    fill = fill.lighter(108);
  }
  QPainterPath shape;
  const qreal radius = Responsive::w(6);
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(shape, fill);
  if (hasFocus()) {
    painter.setPen(QPen(fill.darker(140), 1.5));
    painter.drawPath(shape);
  }

  // Content centred, scaled down when the button is narrower or lower than it.
  const QSize content = contentSize();
  const int padX = Responsive::w(10);
  const qreal room = qMax(1, width() - 2 * padX);
  const qreal roomY = qMax(1, height() - Responsive::w(4));
  // The scale never exceeds 1. For example, content 200 wide with 150 of room gives 0.75. Painting
  // pads by 10 units against sizeHint's 18, so a button at its natural size is not scaled.
  const qreal factor = qMin<qreal>(1.0, qMin(room / qMax(1, content.width()), roomY / qMax(1, content.height())));
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(factor, factor);
  painter.translate(-content.width() / 2.0, -content.height() / 2.0);
  int x = 0;
  const QFontMetrics metrics(font());
  if (glyph_) {
    const int side = qRound(metrics.height() * 1.25);
    // Renders the glyph for the device ratio times the scale, not below half, to match the pixels
    // it will cover.
    const QPixmap pix = AppIcons::pixmap(*glyph_, content_, side, devicePixelRatioF() * qMax<qreal>(factor, 0.5));
    painter.drawPixmap(QRect(0, (content.height() - side) / 2, side, side), pix);
    x += side + (text().isEmpty() ? 0 : Responsive::w(8));
  }
  painter.setPen(content_);
  painter.setFont(font());
  painter.drawText(QRect(x, 0, content.width() - x, content.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void FilledButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // A font change alters the measured content, so the size hint must be renewed.
  if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace qzx
