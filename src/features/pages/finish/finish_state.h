#pragma once

#include "configs/enums.h"
#include "models/order_time_model.h"
#include "models/record/record.h"

namespace qzx {

// The last step published for the return page; a selection starts with normal, an action with
// processing, so two equal outcomes in a row both reach the page.
enum class FinishEvent { normal, processing, success, error, otherError };
QZX_ENUM(FinishEvent, "normal", "processing", "success", "error", "otherError")

// The three views; the index is also the entry's position in the page's side rail.
enum class FinishViewType { table, dish, waiting };
QZX_ENUM(FinishViewType, "table", "dish", "waiting")

// "Tất cả": the filter value that filters nothing, also the first choice of each filter list.
inline const QString kFinishFilterAll = QStringLiteral("Tất cả");

struct FinishState {
  FinishViewType viewType = FinishViewType::table;
  FinishEvent event = FinishEvent::normal;
  QString errorMessage;
  // One record per selected line, in the same order: the portions that line takes.
  QList<KitchenDoneModel> kitchenDones;
  // The selected lines in the order of selection; membership is by value of the whole record.
  QList<LineItemModel> lineItemSelects;
  QString filterPrinterLocation = kFinishFilterAll;
  QList<QString> printerLocations;
  bool isKitchenDoneExpanded = false;
  LayoutViewListType viewByTableType = LayoutViewListType::listviewHorizontal;
  LayoutViewListType viewByDishType = LayoutViewListType::customGridView;
  LayoutViewListType viewKitchenWaitingType = LayoutViewListType::customGridView;
  // No operation changes it.
  QString filterCategory = kFinishFilterAll;
  QList<QString> categories;
  // A manual reload is under way.
  bool isShowLoadingData = false;
  // Lines just returned; hidden by the page until the order data set delivers again.
  QList<qint64> keepIdItemFinish;

  QZX_RECORD(FinishState, QZX_FIELD("viewType", viewType), QZX_FIELD("event", event),
             QZX_FIELD("errorMessage", errorMessage), QZX_FIELD("kitchenDones", kitchenDones),
             QZX_FIELD("lineItemSelects", lineItemSelects), QZX_FIELD("filterPrinterLocation", filterPrinterLocation),
             QZX_FIELD("printerLocations", printerLocations), QZX_FIELD("isKitchenDoneExpanded", isKitchenDoneExpanded),
             QZX_FIELD("viewByTableType", viewByTableType), QZX_FIELD("viewByDishType", viewByDishType),
             QZX_FIELD("viewKitchenWaitingType", viewKitchenWaitingType), QZX_FIELD("filterCategory", filterCategory),
             QZX_FIELD("categories", categories), QZX_FIELD("isShowLoadingData", isShowLoadingData),
             QZX_FIELD("keepIdItemFinish", keepIdItemFinish))
};

}  // namespace qzx
