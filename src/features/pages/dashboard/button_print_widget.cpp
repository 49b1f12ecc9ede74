/*
 * A send button that paints its own icon above its text. The mode is read once at construction and
 * picks both the label and the icon. A click starts send() unless a send is running. send refuses
 * an empty dashboard selection and, in ticket mode, a missing main bill printer. Otherwise it
 * marks itself busy, awaits the holder's printChoiceLocation and then reloads the
 * dashboard-and-finish order data.
 */
#include "features/pages/dashboard/button_print_widget.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/app_dialogs.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>

namespace qzx {

namespace {
constexpr double kPrintIconUnits = 30;
}  // namespace

ButtonPrintWidget::ButtonPrintWidget(const DashboardHost& host, QWidget* parent) : QAbstractButton(parent), host_(host) {
  setObjectName(QStringLiteral("ButtonPrintWidget"));
  // Read once: the restaurant's mode does not change while the page stands.
  ticketMode_ = host.container().read(checkQzxStatusProvider);
  // Ticket mode pairs "IN BILL" with the print icon; the other mode pairs "Chuyển" with the
  // skip-forward icon.
  setText(ticketMode_ ? QStringLiteral("IN BILL") : QStringLiteral("Chuyển"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::bold(Qt::white, 16));
  connect(this, &QAbstractButton::clicked, this, [this] {
    // One send at a time: the printers are checked before the overlay covers the page.
    if (sending_) return;
    startTask(send(), "Gửi món đã chọn");
  });
}

QSize ButtonPrintWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // Width is at least 80 units or the text plus 20; height stacks the icon, one text line and 26
  // units of padding.
  return {qMax(Responsive::w(80), metrics.horizontalAdvance(text()) + Responsive::w(20)),
          Responsive::w(kPrintIconUnits) + metrics.height() + Responsive::w(26)};
}

void ButtonPrintWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = QColor::fromRgba(AppColors::primary);
  // Darkened while pressed and for the whole send, so the button reads as busy.
  if (isDown() || sending_) fill = fill.darker(120);
  painter.fillRect(rect(), fill);
  const int icon = Responsive::w(kPrintIconUnits);
  const QFontMetrics metrics(font());
  // Centres the block of icon, 4-unit gap and text line vertically; the text rectangle below uses
  // the same top.
  const int top = (height() - icon - Responsive::w(4) - metrics.height()) / 2;
  painter.drawPixmap(QPoint((width() - icon) / 2, top),
                     AppIcons::pixmap(ticketMode_ ? AppIcon::print : AppIcon::skipForward, Qt::white, icon,
                                      devicePixelRatioF()));
  painter.setFont(font());
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, top + icon + Responsive::w(4), width(), metrics.height()), Qt::AlignCenter, text());
}

QCoro::Task<> ButtonPrintWidget::send() {
  // The widget, container and page are held through QPointer because any of them may go away
  // during the awaits.
  QPointer<ButtonPrintWidget> self(this);
  const DashboardHost* host = &host_;
  QPointer<ProviderContainer> container(&host_.container());
  QPointer<QWidget> page = host_.page();
  // An empty selection only shows a notice: nothing is sent and no reload happens.
  if (container->read(dashboardProvider).itemSelecting.isEmpty()) {
    host->notice(QStringLiteral("Không có sản phẩm nào được chọn"));
    co_return;
  }
  if (ticketMode_) {
    std::optional<PrinterModel> mainPrinter;
    // Read only when the home provider exists; otherwise mainPrinter stays empty and the send
    // stops after the message.
    if (container->exists(homeProvider)) mainPrinter = container->read(homeProvider).printerMainSelect;
    if (!mainPrinter) {
      auto message = showMessage(page, QStringLiteral("Máy in bill tổng chưa được thiếp lập!"));
      co_await std::move(message);
      co_return;
    }
  }
  // Set only after the checks pass, so a refused send never leaves the button busy.
  sending_ = true;
  update();
  ScreenContext* screen = host->screen();
  auto sending = host->holder().printChoiceLocation(screen);
  co_await std::move(sending);
  // Cleared only while the widget still exists, since the await may have outlived it.
  if (self) {
    sending_ = false;
    self->update();
  }
  // Whatever came of it, also after a refused printer check or a cancelled chooser.
  if (container) container->refresh(orderTimeForDashboardAndFinishProvider);
}

}  // namespace qzx
