#include "features/pages/dashboard/dashboard_page.h"

#include "features/dialogs/event_presenter.h"
#include "features/dialogs/widget_screen_context.h"
#include "features/navigation/notices.h"
#include "features/pages/dashboard/dashboard_boxes_view.h"
#include "features/pages/dashboard/dashboard_filter_widget.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/item_print_error_widget.h"
#include "features/pages/dashboard/menu_dashboard_widget.h"
#include "features/pages/dashboard/message_overview_enable_widget.h"
#include "features/pages/dashboard/view_by_dish_widget.h"
#include "features/pages/dashboard/view_by_order_time_widget.h"
#include "features/pages/dashboard/view_by_table_widget.h"
#include "features/pages/dashboard/view_request_cancel_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/pull_to_refresh_area.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace qzx {

DashboardPage::DashboardPage(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("DashboardPage"));
  screen_ = std::make_unique<WidgetScreenContext>(this, container);
  host_ = std::make_unique<DashboardHost>(container, this, screen_.get());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  ProviderContainer* source = &container;
  // A manual retry shows the placeholder until the answer; a reload keeps the last answer.
  body_ = new AsyncContent({.content = [this] { return buildContent(); },
                            .retry =
                                [source] {
                                  source->notifier(dashboardProvider).setRetry(true);
                                  source->refresh(orderTimeForDashboardAndFinishProvider);
                                },
                            .holdLoading = [this] { return retrying_; },
                            .redraw = AsyncContent::Redraw::nextTurn,
                            .pullToRefresh = true},
                           this);
  column->addWidget(body_);

  // Everything the page draws from; each change is drawn on the next turn, once.
  container.watch(dashboardProvider, this, [this](const DashboardState& state) {
    retrying_ = state.isRetry;
    body_->redraw();
  });
  body_->follow(container, orderTimeForDashboardAndFinishProvider,
                [this](const OrderTimeResponse& response) { redraw(response); });
  container.watch(itemsPrintErrorProvider, this, [this](const QList<LineItemModel>&) { body_->redraw(); });
  container.watch(appSettingsProvider, this, [this](const AppSettings& settings) {
    const QColor background = QColor::fromRgba(settings.backgroundColor.getColor());
    if (background != background_) {
      background_ = background;
      update();
    }
    body_->redraw();
  });
  // The 5-second clock of the home shell tints the headers.
  if (container.exists(homeProvider)) {
    container.watch(homeProvider.select(&HomeState::currentTime), this,
                    [this](const std::optional<DateTime>&) { body_->redraw(); });
  }

  QPointer<DashboardPage> self(this);
  EventPresenter::present(
      container, dashboardProvider, &DashboardState::event, this,
      {
          {DashboardEvent::printing, show::overlay()},
          {DashboardEvent::confirmCanceling, show::overlay()},
          {DashboardEvent::printSuccess, show::notice()},
          {DashboardEvent::printError, show::message(&DashboardState::errorMessage)},
          {DashboardEvent::confirmCancelError,
           show::message<DashboardState>([](const DashboardState& s) -> std::optional<QString> {
             return s.errorMessage + QStringLiteral(".\nVui lòng thử lại");
           })},
          {DashboardEvent::confirmCancelSuccess, show::nothing().then([self](const DashboardState& s) {
             if (self) showDoneSnackBar(self, s.infoMessage);
           })},
      });

  // The shell reloads the data set when it switches here; the page only follows it.
  afterFirstFrame(this, [self, source] {
    if (self && source->isWatched(dashboardProvider)) source->notifier(dashboardProvider).listenDataChange();
  });
  // The first draw waits until the page stands in its window (the shell places it right after
  // making it): built there, its widgets take the window's style once.
}

DashboardPage::~DashboardPage() = default;

void DashboardPage::showEvent(QShowEvent* event) {
  if (body_->isRedrawPending()) body_->redrawNow();
  QWidget::showEvent(event);
}

QList<OrderTimeModel> DashboardPage::shownOrderTimes(const QList<OrderTimeModel>& orderTimes, bool overview,
                                                     const QList<qint64>& keepIdItemFinish) {
  const QSet<qint64> kept(keepIdItemFinish.cbegin(), keepIdItemFinish.cend());
  enum class Fate { keep, drop, trim };
  // A plain line shows when new (or always in follow mode) and not just sent. A combo shows with
  // its children that were not just sent, while one of them is new (or, in follow mode, while any
  // is left): a combo with nothing of its own left to show would read as a dish, and a tap would
  // then select, and the next send post, the combo itself.
  auto fateOf = [&](const LineItemModel& line) {
    if (line.comboItems.isEmpty())
      return (overview || line.status == LineStatus::newOrder) && !kept.contains(line.id) ? Fate::keep : Fate::drop;
    bool anyShown = false;
    bool anySent = false;
    for (const LineItemModel& child : line.comboItems) {
      const bool sent = kept.contains(child.id);
      anySent = anySent || sent;
      anyShown = anyShown || (!sent && (overview || child.status == LineStatus::newOrder));
    }
    if (!anyShown) return Fate::drop;
    return anySent ? Fate::trim : Fate::keep;
  };
  // Order calls left without lines go, except in follow mode before any send.
  const bool dropEmpty = !overview || !kept.isEmpty();
  QList<OrderTimeModel> shown;
  shown.reserve(orderTimes.size());
  for (const OrderTimeModel& call : orderTimes) {
    const bool untouched = std::all_of(call.items.cbegin(), call.items.cend(),
                                       [&](const LineItemModel& line) { return fateOf(line) == Fate::keep; });
    if (untouched) {
      // The call shares the data set's lines.
      if (!(dropEmpty && call.items.isEmpty())) shown << call;
      continue;
    }
    QList<LineItemModel> lines;
    lines.reserve(call.items.size());
    for (const LineItemModel& line : call.items) {
      switch (fateOf(line)) {
        case Fate::keep: lines << line; break;
        case Fate::drop: break;
        case Fate::trim: {
          // The combo stays with the rest of its children until the reload.
          LineItemModel combo = line;
          combo.comboItems.removeIf([&](const LineItemModel& child) { return kept.contains(child.id); });
          lines << combo;
          break;
        }
      }
    }
    if (lines.isEmpty() && dropEmpty) continue;
    OrderTimeModel copy = call;
    copy.items = lines;
    shown << copy;
  }
  return shown;
}

void DashboardPage::redraw(const OrderTimeResponse& response) {
  const DashboardState state = container_.read(dashboardProvider);
  const AppSettings settings = container_.read(appSettingsProvider);
  const bool dataChanged = !data_ || data_->orderTimes.constData() != response.orderTimes.constData() ||
                           data_->orderTimes.size() != response.orderTimes.size();
  bool shownChanged = !hasShown_ || dataChanged || state.overview != overview_ || state.keepIdItemFinish != keep_;
  if (shownChanged) {
    data_ = response;
    overview_ = state.overview;
    keep_ = state.keepIdItemFinish;
    shown_ = shownOrderTimes(response.orderTimes, state.overview, state.keepIdItemFinish);
    hasShown_ = true;
  }

  auto look = std::make_shared<DashboardLook>();
  look->overview = state.overview;
  look->itemSelecting = state.itemSelecting;
  look->dishIdsSelected = state.dishIdsSelected;
  look->lineSelectColor = QColor::fromRgba(settings.lineSelectColor.getColor());
  look->boxSizeView = settings.boxSizeView > 0 ? settings.boxSizeView : 300;
  if (container_.exists(homeProvider)) look->currentTime = container_.read(homeProvider).currentTime;
  look->viewByOrderTimeType = state.viewByOrderTimeType;
  look->viewByTableType = state.viewByTableType;
  look->viewDishCancel = state.viewDishCancel;
  look->index();

  if (viewType_ != state.viewType) {
    showView(state.viewType);
    shownChanged = true;
  }
  rail_->setData(shown_, shownChanged, state);
  filter_->setVisible(state.viewType != DashboardViewType::dish);
  filter_->setState(state);
  notice_->setVisible(state.overview);
  view_->setData(shown_, shownChanged, std::move(look));
  printErrors_->setVisible(!container_.read(itemsPrintErrorProvider).isEmpty());
}

QWidget* DashboardPage::buildContent() {
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  rail_ = new MenuDashboardWidget(*host_);
  row->addWidget(rail_);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  filter_ = new DashboardFilterWidget(*host_);
  column->addWidget(filter_);
  notice_ = new MessageOverviewEnableWidget;
  column->addWidget(notice_);
  viewBox_ = new SwitchBox;
  column->addWidget(viewBox_, 1);
  printErrors_ = new ItemPrintErrorWidget(*host_);
  column->addWidget(printErrors_);
  row->addLayout(column, 1);
  viewType_.reset();
  hasShown_ = false;
  return content;
}

void DashboardPage::showView(DashboardViewType view) {
  DashboardBoxesView* next = nullptr;
  switch (view) {
    case DashboardViewType::orderTime: next = new ViewByOrderTimeWidget(*host_); break;
    case DashboardViewType::dish: next = new ViewByDishWidget(*host_); break;
    case DashboardViewType::table: next = new ViewByTableWidget(*host_); break;
    case DashboardViewType::requestCancel: next = new ViewRequestCancelWidget(*host_); break;
  }
  viewBox_->setContent(next);
  view_ = next;
  viewType_ = view;
}

void DashboardPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
}

}  // namespace qzx
