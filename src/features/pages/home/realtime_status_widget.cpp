/*
 * Draws a round badge that shows whether the realtime connection is up: a green dot when connected
 * and a red minus circle when not. It follows homeProvider, and a click while disconnected asks
 * the home notifier to listen on the channel again.
 */
#include "features/pages/home/realtime_status_widget.h"

#include "configs/app_colors.h"
#include "features/pages/home/home_notifier.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_label.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"

#include <QPainter>

namespace qzx {

namespace {
constexpr QRgb kGreen700 = AppColors::green700;
constexpr QRgb kRed700 = AppColors::red700;
constexpr double kIconUnits = 20;
constexpr double kBadgeUnits = 32;
}  // namespace

RealTimeStatusWidget::RealTimeStatusWidget(ProviderContainer& container, QWidget* parent)
    : QAbstractButton(parent), container_(container) {
  setObjectName(QStringLiteral("RealTimeStatusWidget"));
  setPlainToolTip(this, QStringLiteral("Nhấn để thử kết nối lại"));
  setCursor(Qt::PointingHandCursor);
  // Fixes the size again whenever the responsive scale changes, so the badge stays square at
  // kBadgeUnits.
  Responsive::follow(this, [this] { setFixedSize(sizeHint()); });
  container.watch(homeProvider, this, [this](const HomeState& state) {
    connected_ = state.realtimeStatus;
    reconnectPending_ = state.reconnectRedis;
    // A disabled button emits no clicked, so the badge can be clicked only while disconnected.
    setEnabled(!connected_);
    update();
    // The badge draws its state as an icon; accessibility hears it in words.
    setAccessibleTexts(this, toolTip(), {connected_ ? QStringLiteral("Đã kết nối") : QStringLiteral("Mất kết nối")});
  });
  connect(this, &QAbstractButton::clicked, this, [this] {
    // A reconnect already scheduled will try on its own.
    if (!connected_ && !reconnectPending_) container_.notifier(homeProvider).listenRedisChannel();
  });
}

QSize RealTimeStatusWidget::sizeHint() const { return {Responsive::w(kBadgeUnits), Responsive::w(kBadgeUnits)}; }

void RealTimeStatusWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // Using the shorter side keeps the badge a centred circle even when the widget is not square.
  const qreal side = qMin(width(), height());
  const QRectF badge((width() - side) / 2, (height() - side) / 2, side, side);
  painter.drawEllipse(badge);
  const int icon = Responsive::w(kIconUnits);
  const QPixmap glyph = AppIcons::pixmap(connected_ ? AppIcon::dot : AppIcon::minusCircle,
                                         QColor::fromRgba(connected_ ? kGreen700 : kRed700), icon, devicePixelRatioF());
  // Halving the icon size as a real number keeps odd sizes centred to the subpixel.
  painter.drawPixmap(QPointF(badge.center().x() - icon / 2.0, badge.center().y() - icon / 2.0), glyph);
}

}  // namespace qzx
