/*
 * Small building blocks for item and note views: a round quantity badge, a note label factory, an
 * icon button preset, fixed-size spacers and a bold title label. Each is set up entirely in its
 * constructor or factory, and only ItemQuantityWidget paints itself.
 */
#include "features/widgets/simple_widgets.h"

#include "configs/app_colors.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>

namespace qzx {

namespace {
// These are colours in ARGB form, as QColor::fromRgba expects.
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kBadgeFill = 0xFFEEEEEE;
}  // namespace

ItemQuantityWidget::ItemQuantityWidget(qint64 quantity, QWidget* parent) : QWidget(parent), quantity_(quantity) {
  setObjectName(QStringLiteral("ItemQuantityWidget"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::bold());
}

QSize ItemQuantityWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // The hint is square: at least the font height + 10 and the number's width + 14, so long
  // quantities widen the circle instead of clipping.
  const int side = qMax(metrics.height() + Responsive::w(10),
                        metrics.horizontalAdvance(QString::number(quantity_)) + Responsive::w(14));
  return {side, side};
}

void ItemQuantityWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // If the layout gives a non-square size, the circle fits the shorter side and is centred.
  const int side = qMin(width(), height());
  const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kBadgeFill));
  painter.drawEllipse(circle);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  painter.drawText(circle, Qt::AlignCenter, QString::number(quantity_));
}

QWidget* BuilderWidget::buildNoteForItem(const QString& note) {
  // An empty note gives no widget, so the caller must handle null.
  if (note.isEmpty()) return nullptr;
  auto* label = new QLabel(note);
  label->setObjectName(QStringLiteral("noteForItem"));
  label->setWordWrap(true);
  AppTextStyle::apply(label, AppTextStyle::regular(QColor::fromRgba(kOrange)));
  return label;
}

ButtonWithIconWidget::ButtonWithIconWidget(std::function<void()> action, const QString& label,
                                           std::optional<QColor> background, std::optional<QColor> content,
                                           std::optional<double> heightUnits, AppIcon icon, QWidget* parent)
    : FilledButton(label, background.value_or(QColor::fromRgba(AppColors::primary)), content.value_or(Qt::white),
                   parent) {
  setObjectName(QStringLiteral("ButtonWithIconWidget"));
  setIconGlyph(icon);
  setAction(std::move(action));
  // The button height changes only when a value is given; otherwise the FilledButton default
  // stays.
  if (heightUnits) setButtonHeight(*heightUnits);
}

// Gap is fixed in both directions, as a square of the given side.
Gap::Gap(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }
GapH::GapH(int height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(height);
  // GapH fixes only the height; GapW below fixes only the width.
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}
GapW::GapW(int width, QWidget* parent) : QWidget(parent) {
  setFixedWidth(width);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

TitleSimpleWidget::TitleSimpleWidget(const QString& title, QWidget* parent) : QLabel(title, parent) {
  setObjectName(QStringLiteral("TitleSimpleWidget"));
  AppTextStyle::apply(this, AppTextStyle::bold());
}

}  // namespace qzx
