/*
 * Builds the dish-control page as a SwitchBox whose content follows the page state: a loading
 * view, the body, or an error view with a retry. Loads and reloads go through loadDishControlMenu,
 * which starts the notifier's initialize as a detached task. Notifier events show an overlay while
 * a status change is being sent, then either a notice followed by a reload or the error message.
 * The first load waits for the first frame.
 */
#include "features/pages/dish_control/dish_control_page.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/event_presenter.h"
#include "features/pages/dish_control/dish_control_categories_widget.h"
#include "features/pages/dish_control/dish_control_change_type_order_widget.h"
#include "features/pages/dish_control/dish_control_multi_select_widget.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/pages/dish_control/dish_control_products_widget.h"
#include "features/pages/dish_control/dish_control_search_widget.h"
#include "features/theme/responsive.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/divider.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/switch_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qzx {

namespace {

void loadDishControlMenu(ProviderContainer* container) {
  // The load runs only while the auto-disposed dish-control state is being watched; otherwise
  // nothing happens.
  if (container->isWatched(dishControlProvider))
    startTask(container->notifier(dishControlProvider).initialize(), "Tải thực đơn");
}

// Categories on the left, a quarter wide; the search, the multi-select bar and the products on
// the right.
class DishControlBodyView : public QWidget {
 public:
  explicit DishControlBodyView(ProviderContainer& container) {
    setObjectName(QStringLiteral("BodyView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = new QVBoxLayout;
    Responsive::setMargins(left, 4, 0, 4, 6);
    left->addWidget(new DishControlCategoriesWidget(container), 1);
    // The order-type card sits under the categories, which take the remaining height.
    left->addWidget(new DishControlChangeTypeOrderWidget(container));
    row->addLayout(left, 1);
    row->addWidget(new Divider(Qt::Vertical));
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    Responsive::setSpacing(right, 4);
    right->addWidget(new DishControlSearchWidget(container));
    right->addWidget(new DishControlMultiSelectWidget(container));
    auto* products = new DishControlProductsWidget(container);
    Responsive::setMargins(products, 8, 0, 12, 0);
    right->addWidget(products, 1);
    row->addLayout(right, 3);
  }
};

// The load's message with its retry in the middle, and the order-type card in the bottom-left
// corner, so that the other order type can be chosen when this one has no menu.
class DishControlErrorView : public QWidget {
 public:
  DishControlErrorView(ProviderContainer& container, const QString& message) {
    setObjectName(QStringLiteral("ErrorView"));
    auto* column = new QVBoxLayout(this);
    Responsive::setMargins(column, 8, 0, 8, 8);
    ProviderContainer* source = &container;
    // Retry calls the same loader, so the state goes back to loading and this view is replaced.
    column->addWidget(new AppErrorSimpleWidget([source] { loadDishControlMenu(source); }, message), 1);
    auto* bottom = new QHBoxLayout;
    // Stretch 3 against 7 keeps the card to about three tenths of the width.
    bottom->addWidget(new DishControlChangeTypeOrderWidget(container), 3);
    bottom->addStretch(7);
    column->addLayout(bottom);
  }
};

}  // namespace

DishControlPage::DishControlPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DishControlPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  box_ = new SwitchBox;
  layout->addWidget(box_);

  ProviderContainer* source = &container;
  // Each page state builds a new content widget, so the body and its children are made anew after
  // every reload.
  container.watch(dishControlProvider.select(&DishControlState::pageState), this,
                  [this, source](DishControlPageState state) {
                    switch (state) {
                      case DishControlPageState::loading:
                        shows_ = Shows::loading;
                        box_->setContent(new AppLoadingSimpleWidget(QStringLiteral("Đang tải dữ liệu")));
                        break;
                      case DishControlPageState::success:
                        shows_ = Shows::body;
                        box_->setContent(new DishControlBodyView(*source));
                        break;
                      case DishControlPageState::error:
                        shows_ = Shows::error;
                        box_->setContent(
                            new DishControlErrorView(*source, source->notifier(dishControlProvider).getErrorMessage()));
                        break;
                    }
                  });

  // After a successful status change, the menu is loaded again so that the new statuses show.
  EventPresenter::present(container, dishControlProvider, &DishControlState::event, this,
                          {
                              {DishControlEvent::processing, show::overlay(QStringLiteral("Đang gửi yêu cầu"))},
                              {DishControlEvent::success, show::notice().then([source] { loadDishControlMenu(source); })},
                              {DishControlEvent::error,
                               show::message(&DishControlState::errorMessage, QStringLiteral("Xảy ra sự cố"))},
                          });

  // The first load starts only after the page's first frame.
  afterFirstFrame(this, [source] { loadDishControlMenu(source); });
}

DishControlCategoriesWidget* DishControlPage::categories() const {
  // Only the current content is searched; the loading view holds none of these widgets, so null
  // comes back then as well.
  return box_->content() ? box_->content()->findChild<DishControlCategoriesWidget*>() : nullptr;
}
DishControlSearchWidget* DishControlPage::search() const {
  return box_->content() ? box_->content()->findChild<DishControlSearchWidget*>() : nullptr;
}
DishControlMultiSelectWidget* DishControlPage::multiSelect() const {
  return box_->content() ? box_->content()->findChild<DishControlMultiSelectWidget*>() : nullptr;
}
DishControlProductsWidget* DishControlPage::products() const {
  return box_->content() ? box_->content()->findChild<DishControlProductsWidget*>() : nullptr;
}
DishControlChangeTypeOrderWidget* DishControlPage::typeOrderCard() const {
  // The card is found in both the body and the error view, since each of them makes one.
  return box_->content() ? box_->content()->findChild<DishControlChangeTypeOrderWidget*>() : nullptr;
}

}  // namespace qzx
