/*
 * Holds the whole dish-control state as one record: the load status and its message, the menu's
 * categories and products, the filter values, and the multi-select mode with its ticked products.
 * The macros pair each enum value and field with a string name.
 */
#pragma once

#include "models/product_model.h"
#include "models/record/record.h"

namespace qzx {

enum class DishControlEvent { normal, processing, success, error };
QZX_ENUM(DishControlEvent, "normal", "processing", "success", "error")

enum class DishControlPageState { loading, success, error };
QZX_ENUM(DishControlPageState, "loading", "success", "error")

struct DishControlState {
  DishControlEvent event = DishControlEvent::normal;
  DishControlPageState pageState = DishControlPageState::loading;
  QString keySearch;
  // -1 means no category is chosen, so the product list shows every category.
  qint64 categoryIdSelect = -1;
  QString errorMessage;
  bool enableMultiSelect = false;
  // The products ticked in multi-select mode; each tick row's checked state is compared with this
  // list.
  QList<ProductModel> productMultiSelects;
  QList<CategoryModel> categories;
  QList<ProductModel> products;
  bool filterProductLocked = false;

  QZX_RECORD(DishControlState,
             QZX_FIELD("event", event),
             QZX_FIELD("pageState", pageState),
             QZX_FIELD("keySearch", keySearch),
             QZX_FIELD("categoryIdSelect", categoryIdSelect),
             QZX_FIELD("errorMessage", errorMessage),
             QZX_FIELD("enableMultiSelect", enableMultiSelect),
             QZX_FIELD("productMultiSelects", productMultiSelects),
             QZX_FIELD("categories", categories),
             QZX_FIELD("products", products),
             QZX_FIELD("filterProductLocked", filterProductLocked))
};

}  // namespace qzx
