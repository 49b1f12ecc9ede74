/*
 * Shows a note as wrapping text beside a speech-bubble icon. The paintEvent fills a rounded card
 * behind both.
 */
#include "features/widgets/note_order_time_widget.h"

#include "configs/app_colors.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qzx {

NoteOrderTimeWidget::NoteOrderTimeWidget(const QString& note, QWidget* parent) : QWidget(parent), note_(note) {
  setObjectName(QStringLiteral("NoteOrderTimeWidget"));
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, 12);
  Responsive::setSpacing(row, 8);
  auto* icon = new AppLabel;
  AppIcons::setPixmap(icon, AppIcon::speechBubble, QColor::fromRgba(AppColors::accent), 20);
  // Top alignment keeps the icon beside the first line when the text wraps onto several lines.
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new AppLabel(note);
  text->setObjectName(QStringLiteral("noteText"));
  text->setWordWrap(true);
  AppTextStyle::apply(text, AppTextStyle::medium());
  // The stretch of 1 gives the text all the width the icon leaves.
  row->addWidget(text, 1);
}

void NoteOrderTimeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = QColor::fromRgba(AppColors::accent);
  // The card is the accent colour at 10% opacity. It is painted under the child labels, which draw
  // on top of it.
  tint.setAlphaF(0.10);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), Responsive::w(12), Responsive::w(12));
  painter.fillPath(card, tint);
}

}  // namespace qzx
