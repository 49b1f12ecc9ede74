/*
 * Draws the order-type card as a custom button and runs the switch when it is clicked. The label
 * comes from typeOrderProvider and is kept in capitals. A click starts a detached task that flips
 * the stored type, invalidates the label so it is read again, and reloads the menu for the new
 * type. sizeHint and paintEvent use the same two fonts, so the card's height fits the title line
 * over the value line.
 */
#include "features/pages/dish_control/dish_control_change_type_order_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>
#include <QPainterPath>

namespace qzx {

DishControlChangeTypeOrderWidget::DishControlChangeTypeOrderWidget(ProviderContainer& container, QWidget* parent)
    : QAbstractButton(parent) {
  setObjectName(QStringLiteral("DishControlChangeTypeOrderWidget"));
  setText(QStringLiteral("Hình thức hoạt động"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Each new label also refreshes the accessible name, which is the title, then ": ", then the
  // capitalised label.
  container.watch(typeOrderProvider, this, [this](const QString& label) {
    label_ = label.toUpper();
    setAccessibleName(text() + QStringLiteral(": ") + label_);
    update();
  });
  // change is static and takes only the container, so the task does not depend on this card, which
  // the page replaces when the reload shows its loading view.
  ProviderContainer* source = &container;
  connect(this, &QAbstractButton::clicked, this, [source] { startTask(change(source), "Đổi hình thức hoạt động"); });
}

QCoro::Task<> DishControlChangeTypeOrderWidget::change(ProviderContainer* container) {
  // The switch goes through the dish-control notifier, so while nothing watches that state the
  // click does nothing.
  if (!container->isWatched(dishControlProvider)) co_return;
  DishControlNotifier& holder = container->notifier(dishControlProvider);
  // alive is taken before the await; if the notifier goes away meanwhile, the label is still
  // invalidated but no reload is asked for.
  auto alive = holder.alive();
  co_await holder.changeTypeOrder();
  // The label is read again once the new type is stored.
  container->invalidate(typeOrderProvider);
  if (!alive) co_return;
  co_await holder.initialize();
}

QSize DishControlChangeTypeOrderWidget::sizeHint() const {
  const QFontMetrics title(AppTextStyle::font(AppTextStyle::medium(std::nullopt, 15)));
  const QFontMetrics value(AppTextStyle::font(AppTextStyle::bold(std::nullopt, 19)));
  // Height is the two text lines plus a scaled 30 of padding; the width asks for a scaled 220.
  return {Responsive::w(220), title.height() + value.height() + Responsive::w(30)};
}

void DishControlChangeTypeOrderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal inset = Responsive::w(4);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), Responsive::w(10), Responsive::w(10));
  painter.fillPath(shape, Qt::white);
  // Hover or press lays a shade over the white fill, and press takes the darker pressed shade.
  if (isDown() || underMouse())
    painter.fillPath(shape, QColor::fromRgba(isDown() ? AppColors::pressedShade : AppColors::lineHoverShade));
  painter.setPen(QPen(QColor::fromRgba(AppColors::outline), 1.2));
  painter.drawPath(shape);

  const int left = Responsive::w(18);
  const int side = Responsive::w(30);
  // Text room leaves the left margin, the icon and a further scaled 30; e.g. if Responsive::w
  // returns its argument, a 300-wide card gives 300-18-30-30 = 222.
  const int room = width() - left - side - Responsive::w(30);
  const QFont titleFont = AppTextStyle::font(AppTextStyle::medium(std::nullopt, 15));
  const QFont valueFont = AppTextStyle::font(AppTextStyle::bold(std::nullopt, 19));
  const int titleHeight = QFontMetrics(titleFont).height();
  const int valueHeight = QFontMetrics(valueFont).height();
  // Centres both lines and the scaled 4 gap between them vertically.
  const int top = (height() - titleHeight - valueHeight - Responsive::w(4)) / 2;
  painter.setFont(titleFont);
  painter.setPen(QColor::fromRgba(AppColors::textDefault));
  painter.drawText(QRect(left, top, room, titleHeight), Qt::AlignVCenter | Qt::AlignLeft, text());
  painter.setFont(valueFont);
  painter.setPen(QColor::fromRgba(AppColors::primary));
  painter.drawText(QRect(left, top + titleHeight + Responsive::w(4), room, valueHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(label_, Qt::ElideRight, room));
  // The swap icon is a square of side `side`, centred vertically, with its right edge a scaled 18
  // from the card's right edge.
  painter.drawPixmap(QRect(width() - side - Responsive::w(18), (height() - side) / 2, side, side),
                     AppIcons::pixmap(AppIcon::swap, QColor::fromRgba(AppColors::primary), side, devicePixelRatioF()));
}

}  // namespace qzx
