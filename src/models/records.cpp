/*
 * Emits the out-of-line record definitions for the model types named below, one QZX_RECORD_DEFINE
 * each. It also defines idsOf, which pulls the ids out of a list of order lines.
 */
#include "models/app_settings.h"
#include "models/error_log_model.h"
#include "models/login_response.h"
#include "models/order_time_model.h"
#include "models/printer_model.h"
#include "models/product_model.h"
#include "models/user_model.h"

namespace qzx {

QZX_RECORD_DEFINE(ColorSetting)
QZX_RECORD_DEFINE(BillHtmlSetting)
QZX_RECORD_DEFINE(AppSettings)
QZX_RECORD_DEFINE(ErrorLogModel)
QZX_RECORD_DEFINE(DataRemoteModel)
QZX_RECORD_DEFINE(RestaurantConfigModel)
QZX_RECORD_DEFINE(LoginResponse)
QZX_RECORD_DEFINE(TableModel)
QZX_RECORD_DEFINE(LineItemModel)
QZX_RECORD_DEFINE(WaiterModel)
QZX_RECORD_DEFINE(OrderTimeModel)
QZX_RECORD_DEFINE(KitchenDoneDataModel)
QZX_RECORD_DEFINE(KitchenDoneModel)
QZX_RECORD_DEFINE(PrinterModel)
QZX_RECORD_DEFINE(PrinterLocationModel)
QZX_RECORD_DEFINE(ProductModel)
QZX_RECORD_DEFINE(ComboItemModel)
QZX_RECORD_DEFINE(SubCategoryModel)
QZX_RECORD_DEFINE(CategoryModel)
QZX_RECORD_DEFINE(UserModel)
QZX_RECORD_DEFINE(RestaurantModel)

QList<qint64> idsOf(const QList<LineItemModel>& lines) {
  // Keeps the lines' order and any repeated id, and an empty list gives an empty result; reserve
  // sizes the list once for all ids.
  QList<qint64> ids;
  ids.reserve(lines.size());
  for (const auto& line : lines) ids << line.id;
  return ids;
}

}  // namespace qzx
