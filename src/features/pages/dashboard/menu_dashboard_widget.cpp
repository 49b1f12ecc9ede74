/*
 * Builds the dashboard's side rail: a scrollable column with four view entries and a follow-mode
 * card, and a send button below the scroll area. Choosing an entry asks the host's holder to
 * change the view type. Clicking the card or its checkbox asks the holder to toggle overview.
 * setData then brings the rail in line with the state: the chosen entry and the checkbox tick on
 * every call, and the cancel-request badge only when the shown calls changed.
 */
#include "features/pages/dashboard/menu_dashboard_widget.h"

#include "configs/app_colors.h"
#include "features/pages/dashboard/button_print_widget.h"
#include "features/pages/dashboard/dashboard_look.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/theme/app_text_style.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "utils/order_time_util.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qzx {

namespace {

// Geometry and text styles handed to SideRail; badgeColor is the fill of the count shown on the
// cancel-request entry.
const SideRailLook kDashboardRail{.width = 104,
                                  .icon = 30,
                                  .padding = 24,
                                  .gap = 4,
                                  .labelNudge = -1,
                                  .mark = SideRailLook::Mark::roundedBox,
                                  .markRadius = 12,
                                  .badgeColor = AppColors::red700,
                                  .badgeOnWholePixels = true,
                                  .label = AppTextStyle::regular(QColor::fromRgba(AppColors::grey), 15),
                                  .chosenLabel = AppTextStyle::bold(QColor::fromRgba(AppColors::accent), 15)};

}  // namespace

MenuDashboardWidget::MenuDashboardWidget(const DashboardHost& host, QWidget* parent)
    : SideRail(kDashboardRail, parent), host_(host) {
  setObjectName(QStringLiteral("MenuDashboardWidget"));
  QVBoxLayout* column = this->column();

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
  Responsive::setMargins(items, 0, 8, 0, 8);
  Responsive::setSpacing(items, 2);
  // Each entry's key is its DashboardViewType cast to qint64. The same key comes back through
  // chosen and is what setCurrent and setBadge take.
  addEntries(items, {{qint64(DashboardViewType::orderTime), AppIcon::barChart, "Lượt gọi"},
                     {qint64(DashboardViewType::dish), AppIcon::tag, "Món"},
                     {qint64(DashboardViewType::table), AppIcon::table, "Bàn"},
                     {qint64(DashboardViewType::requestCancel), AppIcon::cancelCircle, "Huỷ món"}});
  // The key from chosen is cast back to DashboardViewType for the holder.
  connect(this, &SideRail::chosen, this,
          [this](qint64 view) { host_.holder().changeViewType(DashboardViewType(view)); });

  // The follow-mode switch: the card and its checkbox both toggle it.
  auto* card = new DashboardTapArea;
  card->setObjectName(QStringLiteral("followCard"));
  card->setAccessibleName(QStringLiteral("Theo dõi"));
  card->setFill(Qt::white);
  card->setBorder(QColor::fromRgba(AppColors::outline), 1);
  card->setRadius(8);
  auto* cardRow = new QVBoxLayout(card);
  Responsive::setMargins(cardRow, 6, 8, 6, 8);
  Responsive::setSpacing(cardRow, 4);
  follow_ = new QCheckBox;
  follow_->setObjectName(QStringLiteral("followCheck"));
  follow_->setAccessibleName(QStringLiteral("Theo dõi"));
  AppTheme::setIndicatorSize(follow_, 24);
  cardRow->addWidget(follow_, 0, Qt::AlignHCenter);
  auto* followLabel = dashboard_look::label(QStringLiteral("Theo dõi"), 700, 15, QColor::fromRgba(AppColors::textDefault));
  followLabel->setAlignment(Qt::AlignCenter);
  cardRow->addWidget(followLabel);
  followCard_ = card;
  // The card only asks the holder to toggle; its checkbox tick follows later, when setData
  // receives the new state.
  connect(card, &QAbstractButton::clicked, this, [this] { host_.holder().changeOverview(); });
  // A click has already flipped the checkbox, so flipping it back leaves the tick unchanged until
  // setData applies state.overview.
  connect(follow_, &QCheckBox::clicked, this, [this] {
    // The state decides the tick.
    follow_->setChecked(!follow_->isChecked());
    host_.holder().changeOverview();
  });
  auto* cardInset = new QHBoxLayout;
  Responsive::setMargins(cardInset, 8, 8, 8, 0);
  cardInset->addWidget(card);
  items->addLayout(cardInset);
  items->addStretch(1);
  scroll->setWidget(top);
  // The scroll area gets stretch 1 and the send button none, so the button stays at the bottom of
  // the rail.
  column->addWidget(scroll, 1);

  send_ = new ButtonPrintWidget(host);
  column->addWidget(send_);
}

void MenuDashboardWidget::setData(const QList<OrderTimeModel>& shown, bool shownChanged, const DashboardState& state) {
  setCurrent(qint64(state.viewType));
  // setChecked does not emit clicked, so matching the tick to the state here does not call
  // changeOverview again.
  if (follow_->isChecked() != state.overview) follow_->setChecked(state.overview);
  // The entry and the tick are updated on every call, but the badge is recounted only when the
  // shown list changed.
  if (!shownChanged) return;
  // Lines (not requests) with a cancel flag or pending requests, over all tables.
  qint64 count = 0;
  // For example, two tables whose calls hold 2 and 3 items give a badge of 5. A table whose
  // orderTimes is empty adds 0.
  for (const TableModel& table : OrderTimeUtil::getRequestCancelByTable(shown))
    for (const OrderTimeModel& call : table.orderTimes.value_or(QList<OrderTimeModel>{})) count += call.items.size();
  setBadge(qint64(DashboardViewType::requestCancel), count);
}

}  // namespace qzx
