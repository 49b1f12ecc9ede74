#pragma once

// The dish-control page's state holder: loads the menu, keeps the filter inputs and the
// multi-selection, sends sold-out changes and switches the stored order type.

#include "cores/network/repositories/product_repository.h"
#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/dish_control/dish_control_state.h"
#include "models/product_model.h"
#include "models/record/record.h"

#include <memory>

namespace qzx {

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

}  // namespace qzx
