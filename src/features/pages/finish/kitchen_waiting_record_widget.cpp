/*
 * Paints one waiting portion as a single row: an optional divider line, a round badge with 1, the
 * age text and, for type 2, an orange cancelled mark. Its only child is a remove button, placed by
 * hand in resizeEvent. All rows share one set of fonts from recordFonts, which rebuilds them only
 * when the responsive scale changes. The age text comes from setReference, called from outside,
 * and a click on the button passes the row's record to the callback given at construction.
 */
#include "features/pages/finish/kitchen_waiting_record_widget.h"

#include "configs/app_colors.h"
#include "cores/services/run_scope.h"
#include "features/pages/finish/finish_view_util.h"
#include "features/theme/app_icons.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "features/widgets/accessible_texts.h"

#include <QPainter>

namespace qzx {

namespace kitchen_waiting_record {

// Design units, scaled through Responsive::w.
constexpr double kDivider = 6;
constexpr double kButton = 40;
constexpr int kPortion = 1;  // one portion per record

struct RecordFonts {
  // Starting at 0 makes the first call build the fonts.
  double scale = 0;
  QFont badge, age, cancelled;
};

// The cache is keyed by scale. A change from 1 to 1.25 rebuilds all three fonts once, and later
// calls reuse them.
const RecordFonts& recordFonts() {
  static RunLocal<RecordFonts> kept;  // fonts go before the application does
  RecordFonts& fonts = *kept;
  if (fonts.scale != Responsive::scale()) {
    fonts.scale = Responsive::scale();
    fonts.badge = AppTextStyle::font(AppTextStyle::bold());
    fonts.age = AppTextStyle::font(AppTextStyle::medium(std::nullopt, 16));
    fonts.cancelled = AppTextStyle::font(AppTextStyle::semiBold());
  }
  return fonts;
}

// The red clear button of one portion.
class RemovePortionButton : public QAbstractButton {
 public:
  // The button's size follows the responsive scale at 40 by 40 design units.
  RemovePortionButton() {
    setObjectName(QStringLiteral("removeRecord"));
    setAccessibleName(QStringLiteral("Huỷ phần này"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    Responsive::follow(this, [this] { setFixedSize(Responsive::w(kButton), Responsive::w(kButton)); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shaded circle appears only when the button is pressed, hovered or focused, and the
    // pressed shade takes precedence. WA_Hover lets hovering repaint it.
    if (isDown() || underMouse() || hasFocus()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgba(isDown() ? AppColors::pressedShade : AppColors::hoverShade));
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The 24-unit icon is centred. At scale 1, a 40-unit button draws it at 8, 8.
    const int icon = Responsive::w(24);
    painter.drawPixmap(QRect((width() - icon) / 2, (height() - icon) / 2, icon, icon),
                       AppIcons::pixmap(AppIcon::close, QColor::fromRgba(AppColors::red700), icon, devicePixelRatioF()));
  }
};

}  // namespace kitchen_waiting_record

// The remove callback moves into the click closure, and an empty callback makes clicks do nothing.
// The button has no layout; resizeEvent places it.
KitchenWaitingRecordWidget::KitchenWaitingRecordWidget(KitchenDoneDataModel record, bool divided,
                                                       std::function<void(const KitchenDoneDataModel&)> remove,
                                                       QWidget* parent)
    : QWidget(parent), record_(std::move(record)), divided_(divided) {
  setObjectName(QStringLiteral("kitchenWaitingRecord"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  remove_ = new kitchen_waiting_record::RemovePortionButton;
  remove_->setParent(this);
  connect(remove_, &QAbstractButton::clicked, this, [this, remove = std::move(remove)] {
    if (remove) remove(record_);
  });
}

QString KitchenWaitingRecordWidget::cancelledText() const {
  // Only type 2 gets the mark, both here and in sizeHint and paintEvent.
  return record_.type == 2 ? QStringLiteral("Món bị huỷ") : QString();
}

void KitchenWaitingRecordWidget::setReference(const DateTime& reference) {
  // For example, 61 minutes gives "61p". When the text is unchanged, such as on a clock tick
  // within the same minute, the early return skips the repaint and the accessible-text update.
  const QString age = FinishViewUtil::decimal(FinishViewUtil::ageMinutes(record_.time, reference)) + QLatin1Char('p');
  if (age == age_) return;
  age_ = age;
  update();
  // Name: the age, the row's title; description: the badge's 1 and the cancelled mark, as drawn.
  setAccessibleTexts(this, age_, {QString::number(kitchen_waiting_record::kPortion), cancelledText()});
}

int KitchenWaitingRecordWidget::dividerHeight() const {
  return divided_ ? Responsive::w(kitchen_waiting_record::kDivider) : 0;
}

QSize KitchenWaitingRecordWidget::sizeHint() const {
  const auto& fonts = kitchen_waiting_record::recordFonts();
  // The height is the divider plus the larger of 52 units and the text lines plus 14. At scale 1,
  // a 20-high age line gives 34, so the row is 52, or 58 with a divider.
  int text = QFontMetrics(fonts.age).height();
  if (record_.type == 2) text += QFontMetrics(fonts.cancelled).height();
  return {Responsive::w(260), dividerHeight() + qMax(Responsive::w(52), text + Responsive::w(14))};
}

void KitchenWaitingRecordWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int top = dividerHeight();
  // The button sits 4 units from the right edge, centred in the part below the divider.
  remove_->move(width() - remove_->width() - Responsive::w(4), top + (height() - top - remove_->height()) / 2);
}

void KitchenWaitingRecordWidget::paintEvent(QPaintEvent*) {
  const auto& fonts = kitchen_waiting_record::recordFonts();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A one-pixel line in the middle of the divider band.
  if (divided_) painter.fillRect(QRect(0, dividerHeight() / 2, width(), 1), QColor::fromRgba(AppColors::dividerLine));
  const QRect row(0, dividerHeight(), width(), height() - dividerHeight());

  // Leading: the quantity badge with 1.
  const QFontMetrics badgeMetrics(fonts.badge);
  // The badge side is the badge font's height plus 10 units, centred vertically in the row below
  // the divider.
  const int side = badgeMetrics.height() + Responsive::w(10);
  const QRectF badge(Responsive::w(10), row.top() + (row.height() - side) / 2.0, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(AppColors::badgeFill));
  painter.drawEllipse(badge);
  painter.setFont(fonts.badge);
  painter.setPen(QColor::fromRgba(AppTextStyle::defaultColor));
  painter.drawText(badge, Qt::AlignCenter, QString::number(kitchen_waiting_record::kPortion));

  // The age and, for a cancelled dish, its mark below.
  const int left = int(badge.right()) + Responsive::w(12);
  const QFontMetrics age(fonts.age);
  const QFontMetrics cancelled(fonts.cancelled);
  // The block includes the cancelled line only for type 2, so the text stays centred in both
  // cases.
  const int block = age.height() + (record_.type == 2 ? cancelled.height() : 0);
  int y = row.top() + (row.height() - block) / 2;
  painter.setFont(fonts.age);
  painter.drawText(QRect(left, y, width(), age.height()), Qt::AlignLeft | Qt::AlignVCenter, age_);
  if (record_.type == 2) {
    y += age.height();
    painter.setFont(fonts.cancelled);
    painter.setPen(QColor::fromRgba(AppColors::orange));
    painter.drawText(QRect(left, y, width(), cancelled.height()), Qt::AlignLeft | Qt::AlignVCenter, cancelledText());
  }
}

}  // namespace qzx
