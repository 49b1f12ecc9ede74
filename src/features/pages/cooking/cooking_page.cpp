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
#include "features/widgets/app_empty_widget.h"
#include "features/widgets/app_error_simple_widget.h"
#include "features/widgets/app_loading_simple_widget.h"
#include "features/widgets/pull_to_refresh_area.h"
#include "features/widgets/switch_box.h"

#include <QFrame>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qzx {

CookingPage::CookingPage(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("CookingPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  box_ = new SwitchBox;
  layout->addWidget(box_);

  ProviderContainer* source = &container;
  container.watch(appSettingsProvider.select(&AppSettings::backgroundColor), this, [this](const ColorSetting& color) {
    background_ = QColor::fromRgba(color.getColor());
    update();
  });

  container.watch(orderTimeForCookingProvider, this, [this](const AsyncValue<OrderTimeResponse>& data) {
    if (data.isLoading()) fresh_ = true;
    if (!data.isLoading() && pull_) pull_->endRefresh();
    // A reload keeps what is shown until its answer arrives; a new page shows what the set held.
    if (data.isRefreshing() && box_->content()) return;
    data.when([this](const OrderTimeResponse& orders) { showDishes(orders); },
              [this](const QString& error) { showError(error); }, [this] { showLoading(); });
  });

  // A new page starts with fresh data: it reloads the set unless a load began meanwhile (the one
  // its first watch started, or the shell's on switching to this page), so one load serves both.
  QTimer::singleShot(0, this, [this, source] {
    if (!fresh_) source->refresh(orderTimeForCookingProvider);
  });

  EventPresenter::present(container, cookingProvider, &CookingState::event, this,
                          {
                              {CookingEvent::processing, show::overlay()},
                              {CookingEvent::success,
                               show::notice().then([source] { source->refresh(orderTimeForCookingProvider); })},
                              {CookingEvent::error, show::message(&CookingState::errorMessage)},
                          });
}

void CookingPage::showDishes(const OrderTimeResponse& data) {
  if (data.orderTimes.isEmpty()) {
    if (shows_ != Shows::empty) box_->setContent(pullable(new AppEmptyWidget));
    shows_ = Shows::empty;
    start_ = nullptr;
    finish_ = nullptr;
    return;
  }
  if (shows_ != Shows::dishes || !start_ || !finish_) {
    ProviderContainer* source = &container_;
    QPointer<CookingPage> self(this);
    CookingActions actions;
    actions.start = [self, source](QList<LineItemModel> lines) {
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
    column->addWidget(start_, 1);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(Responsive::w(2));
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(QColor::fromRgba(AppColors::barEdge).name(QColor::HexArgb)));
    column->addWidget(divider);
    finish_ = new CookFinishWidget(container_, actions);
    column->addWidget(finish_);
    box_->setContent(pullable(content));
    shows_ = Shows::dishes;
  }
  start_->setOrderTimes(data.orderTimes);
  finish_->setOrderTimes(data.orderTimes);
}

QWidget* CookingPage::pullable(QWidget* content) {
  pull_ = new PullToRefreshArea;
  pull_->setContent(content);
  ProviderContainer* source = &container_;
  pull_->setOnRefresh([source] { source->refresh(orderTimeForCookingProvider); });
  return pull_;
}

void CookingPage::showError(const QString& message) {
  shows_ = Shows::error;
  start_ = nullptr;
  finish_ = nullptr;
  ProviderContainer* source = &container_;
  box_->setContent(new AppErrorSimpleWidget([source] { source->refresh(orderTimeForCookingProvider); }, message));
}

void CookingPage::showLoading() {
  if (shows_ == Shows::loading && box_->content()) return;
  shows_ = Shows::loading;
  start_ = nullptr;
  finish_ = nullptr;
  box_->setContent(new AppLoadingSimpleWidget(QStringLiteral("Đang tải dữ liệu")));
}

void CookingPage::openStart(QList<LineItemModel> merged, QList<QList<LineItemModel>> sources) {
  ProviderContainer* source = &container_;
  QPointer<CookingPage> self(this);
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
  painter.fillRect(rect(), background_);
}

}  // namespace qzx
