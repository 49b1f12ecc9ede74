#pragma once

// The dish-control page's state holder: loads the menu, keeps the filter inputs and the
// multi-selection, sends sold-out changes and switches the stored order type.

#include "cores/network/repositories/product_repository.h"
#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "models/product_model.h"
#include "models/record/record.h"

#include <memory>

enum class DishControlEvent { normal, processing, success, error };
QZX_ENUM(DishControlEvent, "normal", "processing", "success", "error")

enum class DishControlPageState { loading, success, error };
QZX_ENUM(DishControlPageState, "loading", "success", "error")

struct DishControlState {
  DishControlEvent event = DishControlEvent::normal;
  DishControlPageState pageState = DishControlPageState::loading;
  QString keySearch;
  qint64 categoryIdSelect = -1;
  QString errorMessage;
  bool enableMultiSelect = false;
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

class DishControlNotifier : public StateNotifier<DishControlState> {
  Q_OBJECT

 public:
  // The "all" entry in front of the server's categories.
  static CategoryModel allCategory();

  explicit DishControlNotifier(std::shared_ptr<ProductRepository> repository);

  // Loads the categories and the whole menu. Never fails: the outcome is the page state.
  QCoro::Task<> initialize();
  // Marks the products sold out (true) or on sale again (false). Never fails: the outcome is the event.
  QCoro::Task<> onChangeProductStatus(QList<ProductModel> products, bool status);
  // Online sale <-> at the restaurant, in the settings store only.
  QCoro::Task<> changeTypeOrder();

  void changeCategorySelect(qint64 id);
  void changeKeySearch(const QString& text);
  void changeMultiSelect();
  void changeFilterProductLocked();
  // Adds the product to the selection, or removes it when an equal one is selected.
  void updateProductMultiSelect(const ProductModel& product);
  QString getErrorMessage() const { return state().errorMessage; }

 private:
  std::shared_ptr<ProductRepository> repository_;
};

extern const NotifierProvider<DishControlNotifier> dishControlProvider;
