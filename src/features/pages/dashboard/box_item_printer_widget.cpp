/*
 * Draws one card of the print-error strip: a white rounded rectangle with an outline, holding the
 * dish name and its quantity badge side by side. widthFor predicts the card's width from the same
 * unit constants and fonts the constructor uses, so cards can be measured before they exist. The
 * two must change together or the predicted width will drift from the laid-out one.
 */
#include "features/pages/dashboard/box_item_printer_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"
#include "features/widgets/item_quantity_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qzx {

namespace {
// Responsive units, shared by the constructor's layout and widthFor.
constexpr double kPrinterCardNameUnits = 15;
constexpr double kPrinterCardPadUnits = 12;
constexpr double kPrinterCardGapUnits = 10;
}  // namespace

BoxItemPrinterWidget::BoxItemPrinterWidget(const LineItemModel& line, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BoxItemPrinterWidget"));
  setProperty("lineId", line.id);
  setAccessibleTexts(this, line.name, {QString::number(line.quantityFinal())});
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, kPrinterCardPadUnits, 4, kPrinterCardPadUnits, 4);
  Responsive::setSpacing(row, kPrinterCardGapUnits);
  auto* name = dashboard_look::label(line.name, 700, kPrinterCardNameUnits, QColor::fromRgba(AppColors::textDefault));
  name->setObjectName(QStringLiteral("printErrorName"));
  row->addWidget(name, 1);
  row->addWidget(new ItemQuantityWidget(line.quantityFinal()), 0, Qt::AlignVCenter);
}

int BoxItemPrinterWidget::widthFor(const LineItemModel& line) {
  const QFontMetrics name(AppTextStyle::font(AppTextStyle::bold(std::nullopt, kPrinterCardNameUnits)));
  // The quantity badge: as ItemQuantityWidget sizes itself.
  const QFontMetrics badge(AppTextStyle::font(AppTextStyle::bold()));
  // The badge side is the larger of the text height plus 10 units and the number's width plus 14
  // units, so short numbers give a square and long ones a wider badge.
  const int side = qMax(badge.height() + Responsive::w(10),
                        badge.horizontalAdvance(QString::number(line.quantityFinal())) + Responsive::w(14));
  // Mirrors the row layout: padding on both sides, the bold name, the gap, then the badge side.
  return 2 * Responsive::w(kPrinterCardPadUnits) + name.horizontalAdvance(line.name) + Responsive::w(kPrinterCardGapUnits) +
         side + Responsive::w(4);
}

void BoxItemPrinterWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  const qreal r = Responsive::w(8);
  // Inset by half a pixel so the one-pixel outline lands on whole pixels and is not clipped at the
  // widget edges.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  painter.fillPath(card, Qt::white);
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1));
  painter.drawPath(card);
}

}  // namespace qzx
