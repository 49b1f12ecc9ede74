/*
 * Builds the kitchen page around an async content area that shows the two dish halves from the
 * kitchen order data set. The halves report user intent through CookingActions: a start runs the
 * notifier at once, and a confirm opens a dialog whose callback runs the notifier. The notifier's
 * events map to an overlay, a notice followed by a reload of the data set, or an error message. A
 * zero-delay timer reloads the data set once, unless a load has already begun by then.
 */
#include "features/pages/cooking/cooking_page.h"

#include "configs/app_colors.h"
#include "cores/services/detached_task.h"
#include "features/dialogs/event_presenter.h"
#include "features/pages/cooking/confirm_finish_widget.h"
#include "features/pages/cooking/confirm_start_widget.h"
#include "features/pages/cooking/cook_finish_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/pages/cooking/cooking_notifier.h"
#include "features/providers/app_providers.h"
#include "features/theme/responsive.h"
#include "features/widgets/async_content.h"
#include "features/widgets/divider.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qzx {

CookingPage::CookingPage(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("CookingPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  ProviderContainer* source = &container;
  container.watch(appSettingsProvider.select(&AppSettings::backgroundColor), this, [this](const ColorSetting& color) {
    background_ = QColor::fromRgba(color.getColor());
    update();
  });

  container.watch(orderTimeForCookingProvider, this, [this](const AsyncValue<OrderTimeResponse>& data) {
    // fresh_ only goes from false to true: any loading state seen, from this page's own watch or
    // from the shell, means a load is under way, so the deferred refresh below is skipped.
    if (data.isLoading()) fresh_ = true;
  });
  // The factory builds the halves through dishes(); each loaded response goes to showDishes, and a
  // response with no order times counts as empty.
  body_ = new AsyncContent({.content = [this] { return dishes(); }, .pullToRefresh = true}, this);
  layout->addWidget(body_);
  body_->follow(container, orderTimeForCookingProvider, [this](const OrderTimeResponse& orders) { showDishes(orders); },
                [](const OrderTimeResponse& orders) { return orders.orderTimes.isEmpty(); });

  // A new page starts with fresh data: it reloads the set unless a load began meanwhile (the one
  // its first watch started, or the shell's on switching to this page), so one load serves both.
  QTimer::singleShot(0, this, [this, source] {
    // singleShot with zero delay runs once control returns to the event loop, so loads started
    // during or right after construction have already set fresh_.
    if (!fresh_) source->refresh(orderTimeForCookingProvider);
  });

  // A success reloads the data set after its notice, so started or finished dishes move between
  // the halves; the reload happens only on success.
  EventPresenter::present(container, cookingProvider, &CookingState::event, this,
                          {
                              {CookingEvent::processing, show::overlay()},
                              {CookingEvent::success,
                               show::notice().then([source] { source->refresh(orderTimeForCookingProvider); })},
                              {CookingEvent::error, show::message(&CookingState::errorMessage)},
                          });
}

QWidget* CookingPage::dishes() {
  ProviderContainer* source = &container_;
  // Actions can fire after the page is gone; each callback checks the guarded pointer first and
  // then does nothing.
  QPointer<CookingPage> self(this);
  CookingActions actions;
  actions.start = [self, source](QList<LineItemModel> lines) {
    // Starts the given lines directly, with no confirmation dialog.
    if (self) startTask(source->notifier(cookingProvider).onStartCooking(std::move(lines)), "Bắt đầu nấu");
  };
  actions.confirmStart = [self](QList<LineItemModel> merged, QList<QList<LineItemModel>> sources) {
    if (self) self->openStart(std::move(merged), std::move(sources));
  };
  actions.confirmFinish = [self](QList<LineItemModel> merged, QList<QList<LineItemModel>> sources) {
    if (self) self->openFinish(std::move(merged), std::move(sources));
  };

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("cookingContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  start_ = new CookStartWidget(container_, actions);
  // Stretch 1 gives the waiting half the spare height; the finishing half sits below the divider.
  column->addWidget(start_, 1);
  auto* edge = new Divider(Qt::Horizontal, Responsive::w(2), AppColors::barEdge);
  Responsive::setFixedHeight(edge, 2);
  column->addWidget(edge);
  finish_ = new CookFinishWidget(container_, actions);
  column->addWidget(finish_);
  return content;
}

void CookingPage::showDishes(const OrderTimeResponse& data) {
  // Both halves receive the same full list of order times.
  start_->setOrderTimes(data.orderTimes);
  finish_->setOrderTimes(data.orderTimes);
}

void CookingPage::openStart(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources) {
  ProviderContainer* source = &container_;
  QPointer<CookingPage> self(this);
  // The captured container pointer is only used while the page is alive, checked through self.
  auto start = [self, source](QList<LineItemModel> lines) {
    // The page may have gone while the dialog was open; then its holder has gone too.
    if (self) startTask(source->notifier(cookingProvider).onStartCooking(std::move(lines)), "Bắt đầu nấu");
  };
  ConfirmCookingWidget::open(this, new ConfirmStartWidget(std::move(merged), std::move(sources), start));
}

void CookingPage::openFinish(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources) {
  ProviderContainer* source = &container_;
  QPointer<CookingPage> self(this);
  auto finish = [self, source](QList<LineItemModel> lines) {
    if (self) startTask(source->notifier(cookingProvider).onFinishCooking(std::move(lines)), "Hoàn thành nấu");
  };
  ConfirmCookingWidget::open(this, new ConfirmFinishWidget(std::move(merged), std::move(sources), finish));
}

void CookingPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // background_ follows the app settings colour through the watch set up in the constructor.
  painter.fillRect(rect(), background_);
}

}  // namespace qzx
