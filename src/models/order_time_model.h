#pragma once

// Order calls, their tables and their lines. The three refer to one another, so they live together.

#include "models/printer_model.h"
#include "models/quantity.h"
#include "models/record/record.h"

namespace qzx {

struct LineItemModel;
struct OrderTimeModel;

// A restaurant table; the per-table views also gather its order calls and lines.
struct TableModel {
  qint64 id = 0;
  QString name;
  std::optional<QList<OrderTimeModel>> orderTimes;
  std::optional<QList<LineItemModel>> totalItems;

  QZX_RECORD(TableModel,
             QZX_REQUIRED("id", id),
             QZX_REQUIRED("name", name),
             QZX_FIELD("order_times", orderTimes),
             QZX_FIELD("total_items", totalItems))
};

// The ids of the lines, in their order.
QList<qint64> idsOf(const QList<LineItemModel>& lines);

// The status codes of a line (LineItemModel::status).
namespace LineStatus {
inline constexpr qint64 newOrder = 1;       // ordered, not yet sent to the kitchen
inline constexpr qint64 sentToKitchen = 2;  // sent to the kitchen, not cooking yet
inline constexpr qint64 cooking = 3;
inline constexpr qint64 cooked = 4;
inline constexpr qint64 checked = 5;   // shown with the checked icon
inline constexpr qint64 returned = 6;  // handed back to its table by the return
}  // namespace LineStatus

// One ordered dish line of an order call.
struct LineItemModel {
  qint64 id = 0;
  qint64 itemId = 0;
  QString name;
  qint64 quantity = 0;
  qint64 status = 0;
  bool statusCook = false;
  PrinterModel printer;
  QString unit;
  QString notes;
  QString description;
  bool cancel = false;
  QList<LineItemModel> comboItems;
  qint64 quantityCancel = 0;
  std::optional<qint64> parentId;
  qint64 timesOrder = -1;
  std::optional<bool> ignore;
  QList<LineItemModel> requestCancel;
  std::optional<DateTime> time;
  QString noteOrderTime;
  QString categoryName;
  std::optional<qint64> quantityJoin;
  std::optional<TableModel> table;
  std::optional<qint64> orderTimeId;

  // The quantity the pages show and the return page counts (not clamped at zero).
  qint64 quantityFinal() const { return qzx::quantity::subtract(quantity, quantityCancel); }

  QZX_RECORD(LineItemModel,
             QZX_REQUIRED("id", id),
             QZX_REQUIRED("item_id", itemId),
             QZX_REQUIRED("name", name),
             QZX_REQUIRED("quantity", quantity),
             QZX_REQUIRED("status", status),
             QZX_FIELD("status_cook", statusCook),
             QZX_FIELD("printer", printer),
             QZX_FIELD("unit", unit),
             QZX_FIELD("notes", notes),
             QZX_FIELD("description", description),
             QZX_FIELD("cancel", cancel),
             QZX_FIELD("combo_items", comboItems),
             QZX_FIELD("quantity_cancel", quantityCancel),
             QZX_FIELD("parent_id", parentId),
             QZX_FIELD("times_order", timesOrder),
             QZX_FIELD("ignore", ignore),
             QZX_FIELD("request_cancel", requestCancel),
             QZX_FIELD("time", time),
             QZX_FIELD("note_order_time", noteOrderTime),
             QZX_FIELD("category_name", categoryName),
             QZX_FIELD("quantity_join", quantityJoin),
             QZX_FIELD("table", table),
             QZX_FIELD("order_time_id", orderTimeId))
};

// The waiter of an order call.
struct WaiterModel {
  QString userName;
  QString fullName;

  QZX_RECORD(WaiterModel,
             QZX_FIELD("user_name", userName),
             QZX_FIELD("full_name", fullName))
};

// One order a waiter placed at a table at one time.
struct OrderTimeModel {
  qint64 id = 0;
  QList<LineItemModel> items;
  DateTime time;
  TableModel table;
  WaiterModel waiter;
  QString notes;
  qint64 timesOrder = -1;

  QZX_RECORD(OrderTimeModel,
             QZX_REQUIRED("id", id),
             QZX_REQUIRED("line_items", items),
             QZX_REQUIRED("created_at", time),
             QZX_REQUIRED("table_order", table),
             QZX_FIELD("waiter", waiter),
             QZX_FIELD("notes", notes),
             QZX_FIELD("times_order", timesOrder))
};

// One cooked portion of a dish waiting in the kitchen to be returned to a table.
struct KitchenDoneDataModel {
  qint64 id = 0;
  qint64 menuItemId = 0;
  QString name;
  DateTime time;
  qint64 type = 0;  // 2: a cancelled dish

  QZX_RECORD(KitchenDoneDataModel,
             QZX_REQUIRED("id", id),
             QZX_REQUIRED("menu_item_id", menuItemId),
             QZX_REQUIRED("name", name),
             QZX_REQUIRED("time", time),
             QZX_FIELD("type", type))
};

// A number of cooked portions of one dish: per dish on the return page, or taken for one line.
// Never read from JSON.
struct KitchenDoneModel {
  qint64 menuItemId = 0;
  QString name;
  qint64 quantity = 0;
  std::optional<qint64> forLineItemId;

  QZX_RECORD(KitchenDoneModel,
             QZX_FIELD("menu_item_id", menuItemId),
             QZX_FIELD("name", name),
             QZX_FIELD("quantity", quantity),
             QZX_FIELD("for_line_item_id", forLineItemId))
};

// A printer with the lines to print on it (identity only; no JSON, no value equality).
struct LineItemByPrinter {
  PrinterModel printer;
  QList<LineItemModel> items;
};

// The status filter of the order query.
struct OrderTimeParam {
  QList<qint64> status;
  friend bool operator==(const OrderTimeParam&, const OrderTimeParam&) = default;
  friend std::size_t qHash(const OrderTimeParam& p, std::size_t seed = 0) { return ::qHash(p.status, seed); }
};

}  // namespace qzx
