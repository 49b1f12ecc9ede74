#pragma once

// The overview page's state holder: the selection (by line, combo, dish, order call, table), the
// follow mode, the view choices, and the actions that pass the selection on (sending it to the
// kitchen or its printers, answering cancel requests, printing failed tickets again).

#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/dashboard/dashboard_state.h"
#include "features/dialogs/screen_context.h"

#include <QPointer>

#include <optional>

namespace qzx {

class DashboardNotifier : public StateNotifier<DashboardState> {
  Q_OBJECT

 public:
  explicit DashboardNotifier(ProviderContainer& container);

  // ---- One-field setters
  void updateEvent(DashboardEvent event);
  void setRetry(bool isRetry);
  void changeViewType(DashboardViewType viewType);
  void changeViewByOrderTimeType(LayoutViewListType type);
  void changeViewByTableType(LayoutViewListType type);
  void changeViewDishCancel(LayoutViewListType type);

  // ---- Selection
  // Follow mode on empties the selected lines (the dish ids stay).
  void changeOverview();
  // A plain line toggles by value; a combo line drops its selected children, or else selects its
  // new (status 1) children. Either way the line's dish no longer counts as selected whole.
  void updateItemSelectByOnly(const LineItemModel& line);
  // Each line toggled on its own, as updateItemSelectByOnly does, in order; the watchers are told
  // once, with the state after the last line.
  void updateItemsSelectByOrder(const QList<LineItemModel>& lines);
  void updateItemSelectByTable(const QList<LineItemModel>& lines);
  // Toggles a whole dish of the per-dish view, given its source lines.
  void updateItemSelectByDish(qint64 dishId, const QList<LineItemModel>& lines);
  void resetSelect();
  // Drops the line from the selection, if there; nothing else changes.
  void checkPrintOnly(const LineItemModel& line);
  // Appends the ids; an empty list empties the kept ids.
  void insertKeepIdItemFinish(const QList<qint64>& ids);

  // Every later value or error of the order data set ends a manual retry and the kept ids.
  void listenDataChange();

  // ---- Actions (each publishes its outcome; none fails towards the caller)
  // Sends the selection: lines with a valid printer first, then the others to a location the user
  // chooses. Printers are checked before anything is sent.
  QCoro::Task<> printChoiceLocation(ScreenContext* context);
  // Status update, kept ids and, at a ticket-printing restaurant, the kitchen tickets.
  QCoro::Task<> printItemSelecting(ScreenContext* context, QList<LineItemModel> lines,
                                   std::optional<qint64> locationId = std::nullopt);
  // Accepts (with a cancel ticket) or refuses a waiter's cancel request.
  QCoro::Task<> confirmCancel(LineItemModel line, bool confirm, ScreenContext* context);
  // Prints stored failed kitchen tickets again and drops the printed ones from the stored list.
  QCoro::Task<> printAgain(QList<LineItemModel> lines);

 private:
  void publishError(DashboardEvent event, QString message);
  // updateItemSelectByOnly for each line, in order, published as one change.
  void toggleEach(const QList<LineItemModel>& lines);

  ProviderContainer& container_;
  ProviderSubscription dataSubscription_;
};

extern const NotifierProvider<DashboardNotifier> dashboardProvider;

}  // namespace qzx
