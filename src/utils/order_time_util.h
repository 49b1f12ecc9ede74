#pragma once

// Reshapes the order query answer into the form every page works on, and derives the views
// the pages draw. Pure functions over the records; nothing is kept between calls.

#include "configs/enums.h"
#include "cores/network/responses/responses.h"
#include "models/order_time_model.h"
#include "models/printer_model.h"

#include <QList>
#include <QRgb>

#include <functional>
#include <optional>
#include <utility>

namespace qzx {

// One list of contributing lines per dish, and the merged line of each dish, aligned by position.
using DataViewByDish = std::pair<QList<QList<LineItemModel>>, QList<LineItemModel>>;

class OrderTimeUtil {
 public:
  // Lines stamped with their order call's time and notes, cancel requests attached to the lines
  // they would cancel (and the matched requests dropped), lines filed under the order call their
  // orderTimeId names, order calls oldest first. The kitchen-done list is passed on unchanged.
  // Throws AppException "Lỗi phân tích dữ liệu" on any failure.
  static OrderTimeResponse compressDataAPI(const OrderTimeResponse& response);

  // The lines of one screen role merged by dish (itemId) in order of first appearance; each merged
  // line carries in quantityJoin the sum of the remaining quantities of its contributing lines.
  static DataViewByDish getDataViewByDish(DataByDishKey key, const QList<OrderTimeModel>& orderTimes);

  // Order calls without their cancel lines, those left empty dropped, grouped by table id.
  static QList<TableModel> getDataViewByTable(const QList<OrderTimeModel>& orderTimes);

  // Order calls reduced to their cancel lines and the lines with pending requests, grouped by table id.
  static QList<TableModel> getRequestCancelByTable(const QList<OrderTimeModel>& orderTimes);

  // Shows the message of a refusal without waiting for it to close (a screen opens its dialog).
  using RefusalMessage = std::function<void(const QString& message)>;
  // Whether the overview may select these lines; a refusal is told to `refuse` (when given) and
  // answered at once.
  static bool checkDishDashboardSelect(const RefusalMessage& refuse, const QList<LineItemModel>& items,
                                       bool isFollow);

  // Red once more whole minutes than the restaurant's wished serving time have passed since the
  // creation time, green otherwise. The wished time is read from the stored login data at each call.
  static QRgb getColorDelayOrderTime(const DateTime& time, std::optional<DateTime> now = std::nullopt);

  // The distinct printers of the lines by value, in order of first appearance.
  static QList<PrinterModel> getPrinterFromItems(const QList<LineItemModel>& items);
};

}  // namespace qzx
