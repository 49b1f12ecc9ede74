/*
 * Draws and runs the return button of the return page. A click starts press as a detached task. It
 * stops with a message when no line is selected or when the home holder has no main bill printer;
 * otherwise it hands the screen context and printer to the finish holder's onPrintReturnItem. The
 * button paints itself: a flat primary fill that is darker while pressed and lighter on hover, a
 * white print icon above the text, and an accent frame while focused.
 */
#include "features/pages/finish/button_print_return_items_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/dialogs/widget_screen_context.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/home/home_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>
#include <QPointer>

namespace qzx {

ButtonPrintReturnItemsWidget::ButtonPrintReturnItemsWidget(ProviderContainer& container, QWidget* parent)
    : QAbstractButton(parent), container_(container), screen_(new WidgetScreenContext(this, container, this)) {
  setObjectName(QStringLiteral("ButtonPrintReturnItemsWidget"));
  setText(QStringLiteral("TRẢ ĐỒ"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::bold(Qt::white, 17));
  connect(this, &QAbstractButton::clicked, this, [this] { startTask(press(), "Trả đồ"); });
}

QCoro::Task<> ButtonPrintReturnItemsWidget::press() {
  ProviderContainer* container = &container_;
  // The selection is checked before the printer, so with neither set only the "no dish selected"
  // message shows.
  if (container->read(finishProvider).lineItemSelects.isEmpty()) {
    co_await showMessage(this, QStringLiteral("Không có món nào được chọn"));
    co_return;
  }
  // The printer is read at the moment of the click, so a printer chosen later in the title bar
  // applies to the next press.
  const std::optional<PrinterModel> printer = container->read(homeProvider).printerMainSelect;
  if (!printer) {
    co_await showMessage(this, QStringLiteral("Máy in bill tổng chưa được thiếp lập!"));
    co_return;
  }
  auto returning = container->notifier(finishProvider).onPrintReturnItem(screen_, *printer);
  co_await returning;
}

QSize ButtonPrintReturnItemsWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // The width is the text plus 20 units, but at least 80. The height is 40 units for the 36-unit
  // icon and 4-unit gap, plus the text height and 24 units of padding; for example, 40 + 23 + 24 =
  // 87 at unit scale.
  return {qMax(Responsive::w(80), metrics.horizontalAdvance(text()) + Responsive::w(20)),
          Responsive::w(40) + metrics.height() + Responsive::w(24)};
}

// The width may shrink to 80 units, but the height never goes below sizeHint's.
QSize ButtonPrintReturnItemsWidget::minimumSizeHint() const { return {Responsive::w(80), sizeHint().height()}; }

void ButtonPrintReturnItemsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = QColor::fromRgba(AppColors::primary);
  // Pressed takes priority over hover, so a held button under the mouse shows the darker fill.
  if (isDown())
    fill = fill.darker(120);
  else if (underMouse())
    fill = fill.lighter(110);
  painter.fillRect(rect(), fill);  // square corners
  const QFontMetrics metrics(font());
  const int icon = Responsive::w(36);
  // The icon, the 4-unit gap and one text line form a block centred vertically, with the icon
  // centred horizontally.
  const int total = icon + Responsive::w(4) + metrics.height();
  const int top = (height() - total) / 2;
  painter.drawPixmap(QRect((width() - icon) / 2, top, icon, icon),
                     AppIcons::pixmap(AppIcon::print, Qt::white, icon, devicePixelRatioF()));
  painter.setFont(font());
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, top + icon + Responsive::w(4), width(), metrics.height()), Qt::AlignCenter, text());
  // The focus frame is inset one pixel, so most of the 2-unit pen stays inside the widget.
  if (hasFocus()) {
    painter.setPen(QPen(QColor::fromRgba(AppColors::accent), Responsive::w(2)));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

}  // namespace qzx
