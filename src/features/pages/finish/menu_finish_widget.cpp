/*
 * Builds the return page's side rail on the SideRail base: a header and chevron, three view
 * entries, a stretch, and the return button at the bottom. The rail and the state stay in step in
 * both directions. Choosing an entry sends its view to the finish notifier, and a watch on the
 * state's viewType moves the rail's current entry. The waiting entry carries a badge with the
 * kitchen-done count, set at construction and later through setKitchenDoneCount.
 */
#include "features/pages/finish/menu_finish_widget.h"

#include "configs/app_colors.h"
#include "features/pages/finish/button_print_return_items_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/app_label.h"
#include "features/theme/app_text_style.h"
#include "features/theme/responsive.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qzx {

namespace {

// The look handed to the SideRail base. label and chosenLabel use the same semiBold style, so
// choosing an entry does not change the label's weight.
const SideRailLook kFinishRail{.width = 100,
                               .icon = 32,
                               .padding = 26,
                               .gap = 6,
                               .mark = SideRailLook::Mark::box,
                               .focus = SideRailLook::FocusRing::solid,
                               .badgeColor = AppColors::red,
                               .label = AppTextStyle::semiBold(),
                               .chosenLabel = AppTextStyle::semiBold()};

}  // namespace

MenuFinishWidget::MenuFinishWidget(ProviderContainer& container, qsizetype kitchenDoneCount, QWidget* parent)
    : SideRail(kFinishRail, parent) {
  setObjectName(QStringLiteral("MenuFinishWidget"));
  QVBoxLayout* column = this->column();
  Responsive::setMargins(column, 0, 12, 0, 0);
  Responsive::setSpacing(column, 4);

  auto* header = new AppLabel(QStringLiteral("Hiển thị"));
  header->setObjectName(QStringLiteral("railHeader"));
  header->setAlignment(Qt::AlignCenter);
  AppTextStyle::apply(header, AppTextStyle::bold(std::nullopt, 16));
  column->addWidget(header);
  auto* chevron = new AppLabel;
  chevron->setAlignment(Qt::AlignCenter);
  AppIcons::setPixmap(chevron, AppIcon::chevronDown, QColor::fromRgba(AppTextStyle::defaultColor), 22);
  column->addWidget(chevron);
  Responsive::addSpacing(column, 8);

  // Each entry's key is its FinishViewType cast to qint64. The chosen signal, setCurrent and
  // setBadge use the same keys, so all of them must stay in agreement.
  addEntries<FinishRailEntry>(column, {{qint64(FinishViewType::table), AppIcon::diningTable, "Bàn"},
                                       {qint64(FinishViewType::dish), AppIcon::tag, "Món"},
                                       {qint64(FinishViewType::waiting), AppIcon::wavingHand, "Bếp chờ"}});
  // The lambda holds the container by pointer, so the container has to outlive this rail for as
  // long as the connection can fire.
  ProviderContainer* source = &container;
  connect(this, &SideRail::chosen, this,
          [source](qint64 view) { source->notifier(finishProvider).changeTypeView(FinishViewType(view)); });
  column->addStretch(1);
  returnButton_ = new ButtonPrintReturnItemsWidget(container);
  column->addWidget(returnButton_);

  // The badge is set before the watch is attached, so it shows the count it was given even before
  // any state change arrives.
  setKitchenDoneCount(kitchenDoneCount);
  container.watch(finishProvider.select(&FinishState::viewType), this,
                  [this](FinishViewType view) { setCurrent(qint64(view)); });
}

// Only the waiting entry ever carries a badge; the table and dish entries are left without one.
void MenuFinishWidget::setKitchenDoneCount(qsizetype count) { setBadge(qint64(FinishViewType::waiting), count); }

}  // namespace qzx
