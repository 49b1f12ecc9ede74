#pragma once

// Envelopes of the server's REST answers.

#include "models/order_time_model.h"
#include "models/printer_model.h"
#include "models/product_model.h"
#include "models/login_response.h"
#include "models/user_model.h"

namespace qzx {

// Answer of the order query, and the shape in which the reshaped order calls reach the pages.
struct OrderTimeResponse {
  std::optional<QString> message;
  QList<OrderTimeModel> orderTimes;
  QList<KitchenDoneDataModel> kitchenDoneData;

  QZX_RECORD(OrderTimeResponse,
             QZX_FIELD("message", message),
             QZX_REQUIRED("data", orderTimes),
             QZX_FIELD("kitchen_done", kitchenDoneData))
};

// Answer of the kitchen-done cancel; no field is used.
struct CommonResponse {
  std::optional<qint64> status;
  std::optional<QString> message;
  std::optional<Json> data;

  // Fixed interface text put into diagnostic records.
  static QString getModelInterface() { return QStringLiteral("required int? status,\n    String? message,\n    "); }

  QZX_RECORD(CommonResponse,
             QZX_FIELD("status", status),
             QZX_FIELD("message", message),
             QZX_FIELD("data", data))
};

// Answer of the status update; read and then ignored, so a missing or non-text "data" fails.
struct UpdateStatusItemResponse {
  QString data;

  QZX_RECORD(UpdateStatusItemResponse,
             QZX_REQUIRED("data", data))
};

// The main (bill) printers.
struct PrinterMainResponse {
  QList<PrinterModel> printers;

  QZX_RECORD(PrinterMainResponse,
             QZX_REQUIRED("data", printers))
};

// The kitchen locations with their printers (the name is spelt so).
struct PrinterLocationReponse {
  QList<PrinterLocationModel> printers;

  QZX_RECORD(PrinterLocationReponse,
             QZX_REQUIRED("data", printers))
};

struct ProductResponseData {
  qint64 status = 0;
  QList<ProductModel> data;

  QZX_RECORD(ProductResponseData,
             QZX_REQUIRED("status", status),
             QZX_FIELD("data", data))
};

struct ProductResponse {
  ProductResponseData data;

  QZX_RECORD(ProductResponse,
             QZX_REQUIRED("data", data))
};

struct CategoryResponseData {
  qint64 status = 0;
  QList<CategoryModel> data;

  QZX_RECORD(CategoryResponseData,
             QZX_REQUIRED("status", status),
             QZX_FIELD("data", data))
};

struct CategoryResponse {
  CategoryResponseData data;

  QZX_RECORD(CategoryResponse,
             QZX_REQUIRED("data", data))
};

}  // namespace qzx
