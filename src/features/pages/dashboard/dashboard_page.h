#pragma once

// The overview page ("Quản lý chung"): the new dishes of the open order calls in one of four
// views, the side rail with the view entries, the follow-mode switch and the send button, the
// layout bar, the follow-mode notice and the strip of tickets that failed to print. Every change of
// the state holder, the order data, the print-error list, the settings or the clock is drawn once
// on the next turn of the event loop, however many came in between.

#include "features/pages/dashboard/dashboard_look.h"
#include "cores/network/responses/responses.h"
#include "features/pages/dashboard/dashboard_boxes_view.h"
#include "features/pages/dashboard/dashboard_filter_widget.h"
#include "features/pages/dashboard/dashboard_state.h"
#include "features/pages/dashboard/item_print_error_widget.h"
#include "features/pages/dashboard/menu_dashboard_widget.h"
#include "features/pages/dashboard/message_overview_enable_widget.h"
#include "features/widgets/async_content.h"
#include "features/widgets/pull_to_refresh_area.h"
#include "features/widgets/switch_box.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace qzx {

class ProviderContainer;
class WidgetScreenContext;

class DashboardPage : public QWidget {
  Q_OBJECT
 public:
  using Shows = AsyncContent::Shows;

  explicit DashboardPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~DashboardPage() override;

  Shows shows() const { return body_->shows(); }
  // The order calls the views were given at the last redraw.
  const QList<OrderTimeModel>& shownOrderTimes() const { return shown_; }
  // Present while the content shows.
  MenuDashboardWidget* rail() const { return rail_; }
  DashboardFilterWidget* filterBar() const { return filter_; }
  MessageOverviewEnableWidget* followNotice() const { return notice_; }
  DashboardBoxesView* view() const { return view_; }
  ItemPrintErrorWidget* printErrors() const { return printErrors_; }
  PullToRefreshArea* pullArea() const { return body_->pullArea(); }
  // How many redraws ran, and whether one waits for the next turn.
  int redrawCount() const { return body_->redrawCount(); }
  bool isRedrawPending() const { return body_->isRedrawPending(); }
  // Draws now what waits for the next turn.
  void redrawNow() { body_->redrawNow(); }

  // The shown order calls: the new lines (or every line in follow mode), the lines just sent
  // left out, combos left with no child to show and order calls left without lines dropped.
  static QList<OrderTimeModel> shownOrderTimes(const QList<OrderTimeModel>& orderTimes, bool overview,
                                               const QList<qint64>& keepIdItemFinish);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void redraw(const OrderTimeResponse& response);
  QWidget* buildContent();
  void showView(DashboardViewType view);

  ProviderContainer& container_;
  std::unique_ptr<WidgetScreenContext> screen_;
  std::unique_ptr<DashboardHost> host_;
  AsyncContent* body_ = nullptr;
  bool retrying_ = false;
  QColor background_;

  // What the last redraw drew from.
  bool hasShown_ = false;
  std::optional<OrderTimeResponse> data_;
  bool overview_ = false;
  QList<qint64> keep_;
  QList<OrderTimeModel> shown_;
  std::optional<DashboardViewType> viewType_;

  QPointer<MenuDashboardWidget> rail_;
  QPointer<DashboardFilterWidget> filter_;
  QPointer<MessageOverviewEnableWidget> notice_;
  QPointer<SwitchBox> viewBox_;
  QPointer<DashboardBoxesView> view_;
  QPointer<ItemPrintErrorWidget> printErrors_;
};

}  // namespace qzx
