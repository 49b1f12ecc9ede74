/*
 * Builds the return page's filter bar and keeps it in step with FinishNotifier's state. The bar
 * holds the location chooser at the left, a stretch, and the layout toggle at the right. The
 * toggle writes its choice to whichever of the three per-view layout fields belongs to the view
 * shown. A watch on the view type, paired with that view's stored layout, hides the chooser in the
 * waiting view and moves the toggle to the stored layout.
 */
#include "features/pages/finish/finish_filter_widget.h"

#include "features/pages/finish/chose_filter_location_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/theme/responsive.h"
#include "features/widgets/chose_layout_type_base_widget.h"

#include <QHBoxLayout>

#include <tuple>

namespace qzx {

namespace finish_filter_bar {

// The layout type of the view shown, and the setter of that view's layout.
LayoutViewListType layoutOf(const FinishState& s) {
  switch (s.viewType) {
    case FinishViewType::table: return s.viewByTableType;
    case FinishViewType::dish: return s.viewByDishType;
    case FinishViewType::waiting: return s.viewKitchenWaitingType;
  }
  // Reached only by a value outside the three cases; the table view's layout is the fallback.
  return s.viewByTableType;
}

}  // namespace finish_filter_bar

FinishFilterWidget::FinishFilterWidget(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FinishFilterWidget"));
  // The height is 52 at scale 1, fixed.
  Responsive::setFixedHeight(this, 52);
  auto* row = new QHBoxLayout(this);
  Responsive::setMargins(row, 8);
  row->setSpacing(0);
  location_ = new ChoseFilterLocationWidget(container);
  row->addWidget(location_);
  row->addStretch(1);
  // The toggle's callback looks the notifier up through this pointer at each choice, rather than
  // keeping a notifier of its own.
  ProviderContainer* source = &container;
  // The filter layout view: the toggle of the current view's layout.
  layout_ = new ChoseLayoutTypeBaseWidget(LayoutViewListType::listviewHorizontal, [source](LayoutViewListType type) {
    FinishNotifier& holder = source->notifier(finishProvider);
    switch (holder.state().viewType) {
      case FinishViewType::table: holder.changeViewByTableType(type); break;
      case FinishViewType::dish: holder.changeViewByDishType(type); break;
      case FinishViewType::waiting: holder.changeViewKitchenWaitingType(type); break;
    }
  });
  layout_->setObjectName(QStringLiteral("FilterLayoutViewWidget"));
  row->addWidget(layout_);

  using Shown = std::tuple<FinishViewType, LayoutViewListType>;
  // The bar depends on only the view type and that view's layout, so the watch selects the two
  // together.
  container.watch(finishProvider.select([](const FinishState& s) {
                    return Shown{s.viewType, finish_filter_bar::layoutOf(s)};
                  }),
                  this, [this](const Shown& shown) {
                    location_->setVisible(std::get<0>(shown) != FinishViewType::waiting);
                    layout_->setCurrent(std::get<1>(shown));
                  });
}

}  // namespace qzx
