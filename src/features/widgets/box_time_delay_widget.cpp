/*
 * Computes and paints the minute count of an order chip. The constructor watches two providers:
 * login data supplies the wished time, and the home clock supplies the reference time. Each change
 * runs rebuild, which calls compute, stores the result, asks for new geometry and a repaint, and
 * renews the accessible name and emits shownChanged only when the result changed or no name is set
 * yet. text, color, sizeHint and paintEvent all read that stored result.
 */
#include "features/widgets/box_time_delay_widget.h"

#include "configs/app_colors.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdlib>

namespace qzx {

namespace {
constexpr qint64 kDefaultTimeOfWish = 10;
constexpr qint64 kMicrosecondsPerMinute = 60'000'000;
}  // namespace

BoxTimeDelayWidget::Shown BoxTimeDelayWidget::compute(const DateTime& orderTime, const DateTime& reference,
                                                      std::optional<qint64> timeOfWish) {
  // Integer division truncates toward zero, as the minutes are counted.
  const qint64 m = (orderTime.microsecondsSinceEpoch() - reference.microsecondsSinceEpoch()) / kMicrosecondsPerMinute;
  if (!timeOfWish) return {m, false};
  const qint64 w = *timeOfWish;
  // Inside the wished window the magnitude is shown as on time: with W = 10, both m = -7 and m = 7
  // show 7.
  if (std::llabs(m) < w) return {std::llabs(m), false};
  // Past the window the wish is added to m: with W = 10, m = -15 gives -5, which is late, and m =
  // 12 gives 22, which is not late.
  const qint64 v = m + w;
  return {v, v < 0};
}

std::optional<qint64> BoxTimeDelayWidget::wishedTime(const AsyncValue<std::optional<LoginResponse>>& login) {
  switch (login.state()) {
    case AsyncState::Loading: return std::nullopt;
    case AsyncState::Data: {
      const auto& data = *login.valueOrNone();
      // The login response and its restaurant must both be present; if either is missing, the
      // default of 10 applies.
      return (data && data->restaurant) ? data->restaurant->timeOfWish : kDefaultTimeOfWish;
    }
    case AsyncState::Error: return kDefaultTimeOfWish;  // unreadable login data counts as none
  }
  // Reached only for a state outside the three cases; it falls back to the same default.
  return kDefaultTimeOfWish;
}

BoxTimeDelayWidget::BoxTimeDelayWidget(ProviderContainer& container, DateTime orderTime,
                                       std::optional<QColor> background, QWidget* parent)
    : QWidget(parent), orderTime_(orderTime), background_(background) {
  setObjectName(QStringLiteral("BoxTimeDelayWidget"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::semiBold(Qt::white));
  container.watch(dataLoginProvider, this, [this](const AsyncValue<std::optional<LoginResponse>>& login) {
    timeOfWish_ = wishedTime(login);
    rebuild();
  });
  // The home state's clock, which advances every 5 seconds, while the home shell runs; a chip
  // outside it counts from the present time (and is not drawn again for it).
  container.watch(homeClockProvider, this, [this](const std::optional<DateTime>& currentTime) {
    // Only a time that differs from the stored reference triggers a rebuild, so a repeated clock
    // value does no work.
    if (currentTime != reference_) setReferenceTime(currentTime);
  });
}

void BoxTimeDelayWidget::setReferenceTime(std::optional<DateTime> reference) {
  reference_ = reference;
  rebuild();
}

void BoxTimeDelayWidget::rebuild() {
  // Without a reference time, the present time is read again at each rebuild.
  const Shown shown = compute(orderTime_, reference_.value_or(DateTime::now()), timeOfWish_);
  // An empty accessible name forces the first rebuild to set one, even when the result equals the
  // default-constructed shown_.
  const bool changed = shown != shown_ || accessibleName().isEmpty();
  shown_ = shown;
  updateGeometry();
  update();
  // Geometry and repaint are always refreshed, but the name and signal only follow a real change.
  if (!changed) return;
  setAccessibleName(text());
  emit shownChanged();
}

QString BoxTimeDelayWidget::text() const { return QString::number(shown_.value) + QLatin1Char('p'); }

QColor BoxTimeDelayWidget::color() const {
  return QColor::fromRgba(shown_.late ? AppColors::titleOrderTimeDelayColor : AppColors::titleOrderTimeNewColor);
}

QSize BoxTimeDelayWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text()) + Responsive::w(16), metrics.height() + Responsive::w(8)};
}

void BoxTimeDelayWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor c = color();
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), Responsive::w(6), Responsive::w(6));
  // With a given background, the chip takes that fill and the text takes the state colour; without
  // one, the state colour fills the chip and the text is white.
  painter.fillPath(shape, background_.value_or(c));
  painter.setPen(background_ ? c : QColor(Qt::white));
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace qzx
