#include "features/pages/dashboard/menu_dashboard_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/button_print_widget.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"
#include "utils/order_time_util.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace {

constexpr double kRailUnits = 104;
constexpr double kRailIconUnits = 30;

DashboardViewType viewAt(int position) {
  switch (position) {
    case 1: return DashboardViewType::dish;
    case 2: return DashboardViewType::table;
    case 3: return DashboardViewType::requestCancel;
    default: return DashboardViewType::orderTime;
  }
}

}  // namespace

// ---- Entry --------------------------------------------------------------------------------

DashboardRailEntry::DashboardRailEntry(AppIcon glyph, const QString& label, DashboardViewType view, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), view_(view) {
  setObjectName(QStringLiteral("DashboardRailEntry"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  AppTextStyle::apply(this, AppTextStyle::regular(QColor::fromRgba(AppColors::grey), 15));
}

void DashboardRailEntry::setCurrent(bool current) {
  if (current_ == current) return;
  current_ = current;
  const QColor color = QColor::fromRgba(current ? AppColors::accent : AppColors::grey);
  AppTextStyle::apply(this, current ? AppTextStyle::bold(color, 15) : AppTextStyle::regular(color, 15));
  update();
}

void DashboardRailEntry::setBadge(qint64 count) {
  if (badge_ == count) return;
  badge_ = count;
  setAccessibleName(count > 0 ? text() + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')') : text());
  update();
}

QSize DashboardRailEntry::sizeHint() const {
  return {Responsive::w(kRailUnits), Responsive::w(kRailIconUnits) + QFontMetrics(font()).height() + Responsive::w(24)};
}

void DashboardRailEntry::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (current_) {
    QColor tint = QColor::fromRgba(AppColors::accent);
    tint.setAlphaF(0.12);
    const int inset = Responsive::w(8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, Responsive::w(4), -inset, -Responsive::w(4)),
                            Responsive::w(12), Responsive::w(12));
  }
  const int icon = Responsive::w(kRailIconUnits);
  const QFontMetrics metrics(font());
  const int top = (height() - icon - Responsive::w(4) - metrics.height()) / 2;
  const QRect iconBox((width() - icon) / 2, top, icon, icon);
  const QColor color = QColor::fromRgba(current_ ? AppColors::accent : AppColors::grey);
  painter.drawPixmap(iconBox.topLeft(), AppIcons::pixmap(glyph_, color, icon, devicePixelRatioF()));
  painter.setFont(font());
  painter.setPen(color);
  painter.drawText(QRect(0, iconBox.bottom() + Responsive::w(4), width(), metrics.height()), Qt::AlignCenter, text());
  if (badge_ <= 0) return;
  // The red badge over the icon's upper right corner.
  QFont small = AppTextStyle::font(AppTextStyle::bold(Qt::white, badgeFontUnits()));
  const QFontMetrics badgeMetrics(small);
  const QString count = QString::number(badge_);
  const int side = qMax(badgeMetrics.height() + Responsive::w(2), badgeMetrics.horizontalAdvance(count) + Responsive::w(8));
  const QRect badge(iconBox.right() - side / 2, iconBox.top() - side / 3, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(AppColors::red700));
  painter.drawEllipse(badge);
  painter.setFont(small);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, count);
}

// ---- Rail ---------------------------------------------------------------------------------

MenuDashboardWidget::MenuDashboardWidget(const DashboardHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("MenuDashboardWidget"));
  setFixedWidth(Responsive::w(kRailUnits));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("railScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->verticalScrollBar()->setAccessibleName(QStringLiteral("Thanh cuộn"));
  auto* top = new QWidget;
  top->setAutoFillBackground(false);
  auto* items = new QVBoxLayout(top);
  items->setContentsMargins(0, Responsive::w(8), 0, Responsive::w(8));
  items->setSpacing(Responsive::w(2));
  struct RailItem {
    AppIcon glyph;
    const char* label;
  };
  const RailItem railItems[] = {{AppIcon::barChart, "Lượt gọi"},
                        {AppIcon::tag, "Món"},
                        {AppIcon::table, "Bàn"},
                        {AppIcon::cancelCircle, "Huỷ món"}};
  for (int position = 0; position < 4; ++position) {
    auto* entry = new DashboardRailEntry(railItems[position].glyph, QString::fromUtf8(railItems[position].label), viewAt(position));
    entry->setAccessibleName(entry->text());
    connect(entry, &QAbstractButton::clicked, this,
            [this, position] { host_.holder().changeViewType(viewAt(position)); });
    items->addWidget(entry);
    entries_ << entry;
  }

  // The follow-mode switch: the card and its checkbox both toggle it.
  auto* card = new DashboardTapArea;
  card->setObjectName(QStringLiteral("followCard"));
  card->setAccessibleName(QStringLiteral("Theo dõi"));
  card->setFill(Qt::white);
  card->setBorder(QColor::fromRgba(AppColors::outline), 1);
  card->setRadius(8);
  auto* cardRow = new QVBoxLayout(card);
  cardRow->setContentsMargins(Responsive::w(6), Responsive::w(8), Responsive::w(6), Responsive::w(8));
  cardRow->setSpacing(Responsive::w(4));
  follow_ = new QCheckBox;
  follow_->setObjectName(QStringLiteral("followCheck"));
  follow_->setAccessibleName(QStringLiteral("Theo dõi"));
  follow_->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(Responsive::w(24)));
  cardRow->addWidget(follow_, 0, Qt::AlignHCenter);
  auto* followLabel = dashboard_look::label(QStringLiteral("Theo dõi"), 700, 15, QColor::fromRgba(AppColors::textDefault));
  followLabel->setAlignment(Qt::AlignCenter);
  cardRow->addWidget(followLabel);
  followCard_ = card;
  connect(card, &QAbstractButton::clicked, this, [this] { host_.holder().changeOverview(); });
  connect(follow_, &QCheckBox::clicked, this, [this] {
    // The state decides the tick.
    follow_->setChecked(!follow_->isChecked());
    host_.holder().changeOverview();
  });
  auto* cardInset = new QHBoxLayout;
  cardInset->setContentsMargins(Responsive::w(8), Responsive::w(8), Responsive::w(8), 0);
  cardInset->addWidget(card);
  items->addLayout(cardInset);
  items->addStretch(1);
  scroll->setWidget(top);
  column->addWidget(scroll, 1);

  send_ = new ButtonPrintWidget(host);
  column->addWidget(send_);
}

DashboardRailEntry* MenuDashboardWidget::entry(DashboardViewType view) const {
  for (DashboardRailEntry* e : entries_)
    if (e->view() == view) return e;
  return nullptr;
}

void MenuDashboardWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, const DashboardState& state) {
  for (DashboardRailEntry* e : entries_) e->setCurrent(e->view() == state.viewType);
  if (follow_->isChecked() != state.overview) follow_->setChecked(state.overview);
  if (!shownChanged) return;
  // Lines (not requests) with a cancel flag or pending requests, over all tables.
  qint64 count = 0;
  for (const TableModel& table : OrderTimeUtil::getRequestCancelByTable(shown))
    for (const OrderTimeModel& call : table.orderTimes.value_or(QList<OrderTimeModel>{})) count += call.items.size();
  entry(DashboardViewType::requestCancel)->setBadge(count);
}

void MenuDashboardWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(AppColors::dividerLine));
}

}  // namespace qzx
