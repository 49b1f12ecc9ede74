/*
 * Builds the return page and its body. The body keeps the last order data value and feeds the
 * shared line context with the select color, the clock, the selection and the stock from watched
 * providers. An AsyncContent chooses between loading, error and content. Each data value passes
 * through draw: the first one after content is built shows the view with showView, and later ones
 * collapse into one queued applyData per turn, which rebuilds the stock and fills whichever view
 * is shown. The page paints the background, presents the holder's events and starts the holder's
 * data listener after its first frame.
 */
#include "features/pages/finish/finish_page.h"

#include "configs/app_colors.h"
#include "features/dialogs/event_presenter.h"
#include "features/pages/finish/finish_filter_widget.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_view_by_dish_widget.h"
#include "features/pages/finish/finish_view_by_table_widget.h"
#include "features/pages/finish/finish_view_util.h"
#include "features/pages/finish/kitchen_waiting_widget.h"
#include "features/pages/finish/menu_finish_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"
#include "features/widgets/box_time_delay_widget.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/pull_to_refresh_area.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

namespace qzx {

// ---- Body ----------------------------------------------------------------------------------

BodyFinishWidget::BodyFinishWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), context_(new FinishLineContext(container, this)) {
  setObjectName(QStringLiteral("BodyFinishWidget"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // The setting is reduced to a QRgb, so the context is told again only when the color value
  // itself changes.
  container.watch(appSettingsProvider.select([](const AppSettings& s) { return s.lineSelectColor.getColor(); }), this,
                  [this](QRgb color) { context_->setSelectColor(QColor::fromRgba(color)); });
  // The elapsed-time chips of the rows: the home shell's clock against the wished serving time.
  container.watch(dataLoginProvider, this, [this](const AsyncValue<std::optional<LoginResponse>>& login) {
    timeOfWish_ = BoxTimeDelayWidget::wishedTime(login);
    context_->setClock(clock_, timeOfWish_);
  });
  // The clock is followed only when a home holder exists in the container. Otherwise clock_ stays
  // empty and the chips get only the wished time.
  if (container.exists(homeProvider)) {
    container.watch(homeProvider.select(&HomeState::currentTime), this, [this](const std::optional<DateTime>& now) {
      clock_ = now;
      context_->setClock(clock_, timeOfWish_);
    });
  }
  container.watch(finishProvider.select(&FinishState::lineItemSelects), this,
                  [this](const QList<LineItemModel>& selected) { context_->setSelected(selected); });
  ProviderContainer* source = &container;
  AsyncContent::Page page{.content = [this] { return content(); },
                          .retry =
                              [source] {
                                // The placeholder shows until the holder's data listener clears the flag.
                                source->notifier(finishProvider).setShowLoadingData(true);
                                source->refresh(orderTimeForDashboardAndFinishProvider);
                              },
                          .holdLoading = [this] { return showLoading_; },
                          .pullToRefresh = true};
  // showLoading_ backs holdLoading, and redraw makes the AsyncContent ask again. The null check
  // covers a call that comes before body_ is assigned below.
  container.watch(finishProvider.select(&FinishState::isShowLoadingData), this, [this](bool show) {
    showLoading_ = show;
    if (body_) body_->redraw();
  });
  body_ = new AsyncContent(std::move(page), this);
  layout->addWidget(body_);
  // Every value of the order data set goes to draw, which keeps it in data_ for the later passes.
  body_->follow(container, orderTimeForDashboardAndFinishProvider, [this](const OrderTimeResponse& data) { draw(data); });
  using Filter = std::tuple<QString, QList<qint64>>;
  // The location filter and the kept ids are selected as one tuple, so a change to either, or to
  // both in one step, asks for a single queued apply.
  container.listen(finishProvider.select([](const FinishState& s) {
                     return Filter{s.filterPrinterLocation, s.keepIdItemFinish};
                   }),
                   this, [this](const Filter&) { requestApply(); });
  // The view is replaced only while content shows. Otherwise content() clears viewType_, and the
  // next draw picks up whatever type the state holds then.
  container.listen(finishProvider.select(&FinishState::viewType), this, [this](FinishViewType type) {
    if (shows() == Shows::content) showView(type);
  });
  using Layouts = std::tuple<LayoutViewListType, LayoutViewListType, LayoutViewListType>;
  // Only the shown view is relaid out. A view built later takes its layout type from the state in
  // showView.
  container.listen(finishProvider.select([](const FinishState& s) {
                     return Layouts{s.viewByTableType, s.viewByDishType, s.viewKitchenWaitingType};
                   }),
                   this, [this](const Layouts&) { applyLayout(); });
}

MenuFinishWidget* BodyFinishWidget::rail() const { return rail_; }
FinishFilterWidget* BodyFinishWidget::filterBar() const { return filter_; }
PullToRefreshArea* BodyFinishWidget::refreshArea() const { return body_->pullArea(); }

// Null before content is built, or once the SwitchBox is gone, because the QPointer clears itself.
QWidget* BodyFinishWidget::view() const { return viewBox_ ? viewBox_->content() : nullptr; }

// For example, content rebuilt after a retry has an empty viewType_, so that value shows the view
// at once instead of waiting a turn.
void BodyFinishWidget::draw(const OrderTimeResponse& data) {
  data_ = data;
  // Content just built shows its view at once; later values are drawn once per turn.
  if (!viewType_)
    showView(container_.read(finishProvider).viewType);
  else
    requestApply();
}

void BodyFinishWidget::requestApply() {
  // A new data value and the holder's follow-up (kept ids emptied, the selection pruned) arrive
  // in one turn: the view is drawn once, after both.
  if (applyPending_) return;
  applyPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before applyData, so a change made during the pass schedules one
        // more pass instead of being dropped.
        applyPending_ = false;
        applyData();
      },
      Qt::QueuedConnection);
}

QWidget* BodyFinishWidget::content() {
  // New content has no view. Clearing viewType_ lets showView build the state's type again, even
  // when it equals the type shown before.
  viewType_.reset();
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The rail starts with the number of kitchen-done records, or 0 before any data has arrived.
  // applyData updates it later.
  rail_ = new MenuFinishWidget(container_, data_ ? data_->kitchenDoneData.size() : 0);
  row->addWidget(rail_);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  filter_ = new FinishFilterWidget(container_);
  column->addWidget(filter_);
  viewBox_ = new SwitchBox;
  column->addWidget(viewBox_, 1);
  row->addLayout(column, 1);
  return holder;
}

void BodyFinishWidget::showView(FinishViewType type) {
  // A repeated request for the shown type returns here, so the view and its rows are not rebuilt.
  if (!viewBox_ || viewType_ == type) return;
  viewType_ = type;
  const FinishState& state = container_.read(finishProvider);
  switch (type) {
    case FinishViewType::table:
      viewBox_->setContent(new FinishViewByTableWidget(container_, context_, state.viewByTableType));
      break;
    case FinishViewType::dish:
      viewBox_->setContent(new FinishViewByDishWidget(container_, context_, state.viewByDishType));
      break;
    case FinishViewType::waiting:
      viewBox_->setContent(new KitchenWaitingWidget(container_, state.viewKitchenWaitingType));
      break;
  }
  // The new view is filled at once from data_ instead of waiting for the next data value.
  applyData();
}

void BodyFinishWidget::applyData() {
  // There is nothing to fill while loading or error shows, or before the first value arrives.
  if (shows() != Shows::content || !data_) return;
  const FinishState& state = container_.read(finishProvider);
  // The stock is built from every kitchen-done record and given to the context, so the rows of
  // either line view judge availability against the same stock.
  const QList<KitchenDoneModel> stock = FinishNotifier::kitchenStock(data_->kitchenDoneData);
  context_->setStock(stock);
  if (rail_) rail_->setKitchenDoneCount(data_->kitchenDoneData.size());
  QWidget* shown = view();
  if (auto* waiting = qobject_cast<KitchenWaitingWidget*>(shown)) {
    // Unfiltered: the need counts every waiting line, the just-returned ones too.
    waiting->setData(data_->orderTimes, data_->kitchenDoneData);
    return;
  }
  // The table and dish views get only the calls left after the location filter and the kept ids,
  // together with the same stock.
  const QList<OrderTimeModel> calls =
      FinishViewUtil::shownOrderCalls(data_->orderTimes, state.filterPrinterLocation, state.keepIdItemFinish);
  if (auto* byTable = qobject_cast<FinishViewByTableWidget*>(shown))
    byTable->setData(calls, stock);
  else if (auto* byDish = qobject_cast<FinishViewByDishWidget*>(shown))
    byDish->setData(calls, stock);
}

void BodyFinishWidget::applyLayout() {
  const FinishState& state = container_.read(finishProvider);
  QWidget* shown = view();
  if (auto* byTable = qobject_cast<FinishViewByTableWidget*>(shown))
    byTable->setLayoutType(state.viewByTableType);
  else if (auto* byDish = qobject_cast<FinishViewByDishWidget*>(shown))
    byDish->setLayoutType(state.viewByDishType);
  else if (auto* waiting = qobject_cast<KitchenWaitingWidget*>(shown))
    waiting->setLayoutType(state.viewKitchenWaitingType);
}

// ---- Page ----------------------------------------------------------------------------------

FinishPage::FinishPage(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FinishPage"));
  // The page's holder lives while the page watches it.
  container.watch(finishProvider, this, [](const FinishState&) {});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  body_ = new BodyFinishWidget(container);
  layout->addWidget(body_);
  // The background color is kept in background_ and the page is repainted with it through
  // paintEvent.
  container.watch(appSettingsProvider.select([](const AppSettings& s) { return s.backgroundColor.getColor(); }), this,
                  [this](QRgb color) {
                    background_ = QColor::fromRgba(color);
                    update();
                  });
  // normal has no entry, so the normal a selection publishes shows nothing. error and otherError
  // both show the state's errorMessage.
  EventPresenter::present(container, finishProvider, &FinishState::event, this,
                          {
                              {FinishEvent::processing, show::overlay()},
                              {FinishEvent::success, show::notice()},
                              {FinishEvent::error, show::message(&FinishState::errorMessage)},
                              {FinishEvent::otherError, show::message(&FinishState::errorMessage)},
                          });
  ProviderContainer* source = &container;
  // Following the data set starts once the page is drawn; opening the page reloads nothing.
  afterFirstFrame(this, [source] { source->notifier(finishProvider).listenDataChange(); });
}

void FinishPage::paintEvent(QPaintEvent*) {
  // The whole page is filled with the settings color on every paint, and the children draw over
  // it.
  QPainter painter(this);
  painter.fillRect(rect(), background_);
}

}  // namespace qzx
