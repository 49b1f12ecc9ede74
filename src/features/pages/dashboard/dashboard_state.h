#pragma once

#include "configs/enums.h"
#include "models/order_time_model.h"
#include "models/record/record.h"

namespace qzx {

// The last step published for the overview page. The page reacts to a change of this value only,
// so every action publishes its start value first and its outcome last.
enum class DashboardEvent {
  normal,
  printing,
  printSuccess,
  printError,
  confirmCanceling,
  confirmCancelSuccess,
  confirmCancelError,
};
QZX_ENUM(DashboardEvent, "normal", "printing", "printSuccess", "printError", "confirmCanceling", "confirmCancelSuccess",
         "confirmCancelError")

// The four views; the index is also the entry's position in the page's side rail.
enum class DashboardViewType { orderTime, dish, table, requestCancel };
QZX_ENUM(DashboardViewType, "orderTime", "dish", "table", "requestCancel")

enum class DashboardPageState { normal };
QZX_ENUM(DashboardPageState, "normal")

struct DashboardState {
  DashboardEvent event = DashboardEvent::normal;
  // Copies of the lines as they were when tapped; membership is by value of the whole record.
  QList<LineItemModel> itemSelecting;
  // Dishes (itemId) selected as a whole in the per-dish view.
  QList<qint64> dishIdsSelected;
  DashboardViewType viewType = DashboardViewType::orderTime;
  QString errorMessage;
  // Follow mode: every status shown, selection refused.
  bool overview = false;
  // The notice after a refused cancel request.
  QString infoMessage;
  DashboardPageState pageState = DashboardPageState::normal;
  // Never filled: the page reads its order calls from the order data set.
  QList<OrderTimeModel> orderTimes;
  LayoutViewListType viewByOrderTimeType = LayoutViewListType::listviewHorizontal;
  LayoutViewListType viewByTableType = LayoutViewListType::listviewHorizontal;
  LayoutViewListType viewDishCancel = LayoutViewListType::listviewHorizontal;
  // A manual reload is under way.
  bool isRetry = false;
  // Lines just sent; hidden by the page until the order data set delivers again.
  QList<qint64> keepIdItemFinish;

  QZX_RECORD(DashboardState, QZX_FIELD("event", event), QZX_FIELD("itemSelecting", itemSelecting),
             QZX_FIELD("dishIdsSelected", dishIdsSelected), QZX_FIELD("viewType", viewType),
             QZX_FIELD("errorMessage", errorMessage), QZX_FIELD("overview", overview),
             QZX_FIELD("infoMessage", infoMessage), QZX_FIELD("pageState", pageState),
             QZX_FIELD("orderTimes", orderTimes), QZX_FIELD("viewByOrderTimeType", viewByOrderTimeType),
             QZX_FIELD("viewByTableType", viewByTableType), QZX_FIELD("viewDishCancel", viewDishCancel),
             QZX_FIELD("isRetry", isRetry), QZX_FIELD("keepIdItemFinish", keepIdItemFinish))
};

}  // namespace qzx
