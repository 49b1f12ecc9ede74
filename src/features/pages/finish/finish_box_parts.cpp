/*
 * Paints the return page's box pieces by hand: a green header button with rounded top corners and
 * a count chip at its right, a white outlined card that frames a header above a body, and a helper
 * that pushes a list to the left. The frame lays out its children kInset in from its edges and
 * paints its card at that same inset. The header paints its top corners with the same kRadius as
 * the card, so the header's top edge meets the card's corners. Every length passes through
 * Responsive::w, so the pieces follow the app's scale. The header keeps its chip text itself; its
 * title is the button text, read back through plainButtonText.
 */
#include "features/pages/finish/finish_box_parts.h"

#include "configs/app_colors.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qzx {

namespace finish_box_parts {

// Unscaled lengths; each use goes through Responsive::w. Both of the header's size hints use this
// height, so with its Fixed vertical policy the header stands exactly this high.
constexpr double kHeaderHeight = 50;
// The frame uses this both as its layout margin and as the inset of its painted card, so its
// children sit exactly on the card's inner edge.
constexpr double kInset = 4;  // between neighbouring boxes
// One radius for both the header's top corners and the card, so their curves coincide.
constexpr double kRadius = 8;

TextStyle headerTitleStyle() { return AppTextStyle::bold(Qt::white, 17); }
// No colour is set here: paintEvent draws the chip text with chipText_ through the pen.
TextStyle chipStyle() { return AppTextStyle::bold(std::nullopt, 15); }

}  // namespace finish_box_parts

FinishBoxHeaderWidget::FinishBoxHeaderWidget(const QString& title, const QString& chip, QColor chipFill,
                                             QColor chipText, QWidget* parent)
    : QAbstractButton(parent), chip_(chip), chipFill_(chipFill), chipText_(chipText) {
  setObjectName(QStringLiteral("FinishBoxHeaderWidget"));
  setPlainButtonText(this, title);
  setAccessibleTexts(this, title, {chip});
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Applying the style to the widget makes font() in paintEvent return the bold white title font.
  AppTextStyle::apply(this, finish_box_parts::headerTitleStyle());
}

void FinishBoxHeaderWidget::setChip(const QString& chip) {
  // The same text is a no-op: no accessibility update and no repaint.
  if (chip == chip_) return;
  chip_ = chip;
  setAccessibleTexts(this, text(), {chip_});
  update();
}

QSize FinishBoxHeaderWidget::sizeHint() const {
  return {Responsive::w(200), Responsive::w(finish_box_parts::kHeaderHeight)};
}

QSize FinishBoxHeaderWidget::minimumSizeHint() const {
  return {Responsive::w(80), Responsive::w(finish_box_parts::kHeaderHeight)};
}

// The shape unites a rounded rectangle of the whole widget with a plain rectangle over its lower
// half, so only the top corners stay rounded. WindingFill fills the overlap, and simplified()
// merges the two into one outline, which the focus ring traces too.
void FinishBoxHeaderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath top;
  const qreal r = Responsive::w(finish_box_parts::kRadius);
  top.addRoundedRect(QRectF(rect()), r, r);
  top.addRect(QRectF(0, height() / 2.0, width(), height() / 2.0));
  top.setFillRule(Qt::WindingFill);
  QColor fill = QColor::fromRgba(AppColors::green);
  // A pressed header is drawn about 15% darker.
  if (isDown()) fill = fill.darker(115);
  painter.fillPath(top.simplified(), fill);

  const int pad = Responsive::w(12);
  const QFont chipFont = AppTextStyle::font(finish_box_parts::chipStyle());
  const QFontMetrics chipMetrics(chipFont);
  // The pill is 20 wider than the text (10 each side) and 6 taller than a line; for example, "2/4"
  // advancing 24 at scale 1 gives a 44-wide chip placed at width − 12 − 44. Half the height as the
  // radius makes the ends round.
  const int chipWidth = chipMetrics.horizontalAdvance(chip_) + Responsive::w(20);
  const int chipHeight = chipMetrics.height() + Responsive::w(6);
  const QRectF chipBox(width() - pad - chipWidth, (height() - chipHeight) / 2.0, chipWidth, chipHeight);
  QPainterPath chipShape;
  chipShape.addRoundedRect(chipBox, chipHeight / 2.0, chipHeight / 2.0);
  painter.fillPath(chipShape, chipFill_);
  painter.setFont(chipFont);
  painter.setPen(chipText_);
  painter.drawText(chipBox, Qt::AlignCenter, chip_);

  painter.setFont(font());
  painter.setPen(Qt::white);
  // The title runs from the left pad to one pad short of the chip. The width is kept at least 1 so
  // elidedText never gets zero or less, and a long title ends in an ellipsis.
  const QRect titleBox(pad, 0, qMax(1, int(chipBox.left()) - 2 * pad), height());
  painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font()).elidedText(plainButtonText(this), Qt::ElideRight, titleBox.width()));
  // The focus ring follows the same merged outline as the fill.
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), Responsive::w(2)));
    painter.drawPath(top.simplified());
  }
}

FinishRowsList::FinishRowsList(QWidget* parent) : LineColumn(parent) {
  setObjectName(QStringLiteral("FinishRowsList"));
}

FinishBoxFrame::FinishBoxFrame(QWidget* header, QWidget* body, int preferredWidth, QWidget* parent)
    : QWidget(parent), preferredWidth_(preferredWidth) {
  // The header keeps its fixed height, and the body, with stretch 1, takes the rest.
  auto* column = new QVBoxLayout(this);
  Responsive::setMargins(column, finish_box_parts::kInset);
  column->setSpacing(0);
  column->addWidget(header);
  column->addWidget(body, 1);
}

// The preferred width comes from the constructor as given, unscaled here; the height is 300 at
// scale 1.
QSize FinishBoxFrame::sizeHint() const { return {preferredWidth_, Responsive::w(300)}; }

QSize FinishBoxFrame::minimumSizeHint() const { return {Responsive::w(120), Responsive::w(120)}; }

void FinishBoxFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int inset = Responsive::w(finish_box_parts::kInset);
  // The card is drawn kInset in from each edge, matching the layout margins, with an unscaled
  // 1-pixel outline.
  const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  const qreal r = Responsive::w(finish_box_parts::kRadius);
  QPainterPath shape;
  shape.addRoundedRect(card, r, r);
  painter.fillPath(shape, Qt::white);
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(shape);
}

QWidget* finishLeftAligned(QWidget* list) {
  // The holder has no parent; the layout it is placed in adopts it.
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(list);
  // The trailing stretch takes the spare width, so the list keeps its own hinted width at the
  // left.
  row->addStretch(1);
  return holder;
}

}  // namespace qzx
