/*
 * Holds the dish-control page state and the calls that change it. initialize and
 * onChangeProductStatus first publish a loading or processing mark, then await the product
 * repository. They catch any failure and publish either the result or an error text, checking the
 * alive guard before each update after an await. The other setters each change the state through
 * update. The provider is auto-disposed and builds the notifier from the product repository.
 */
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/pages/dish_control/dish_control_state.h"

#include "configs/app_config.h"
#include "cores/network/app_exception.h"
#include "features/providers/app_providers.h"
#include "cores/providers/async_value.h"
#include "cores/storage/local_storage.h"

#include <QSet>

namespace qzx {

QZX_RECORD_DEFINE(DishControlState)

const NotifierProvider<DishControlNotifier> dishControlProvider{
    "dishControlProvider", ProviderLifetime::AutoDispose,
    [](ProviderRef ref) { return std::make_unique<DishControlNotifier>(ref.read(productRepositoryProvider)); }};

CategoryModel DishControlNotifier::allCategory() {
  CategoryModel all;
  // The id -1 stands for all categories, and the categories widget chooses -1 when a group is
  // closed.
  all.id = -1;
  all.title = QStringLiteral("Tất cả");
  return all;
}

DishControlNotifier::DishControlNotifier(std::shared_ptr<ProductRepository> repository)
    : StateNotifier<DishControlState>(DishControlState{}), repository_(std::move(repository)) {}

QCoro::Task<> DishControlNotifier::initialize() {
  auto alive = this->alive();
  {
    update([&](DishControlState& loading) { loading.pageState = DishControlPageState::loading; });
  }
  // The repository pointer is copied into the coroutine, so it stays held across the awaits.
  auto repository = repository_;
  std::exception_ptr failure;
  QList<CategoryModel> categories;
  QList<ProductModel> products;
  try {
    auto categoryRequest = repository->getCategory();
    categories = co_await categoryRequest;
    if (!alive) co_return;
    // An empty category list is turned into an error, so the page shows the error view with this
    // text; an empty menu is handled the same way below.
    if (categories.isEmpty()) throw AppException::withText(QStringLiteral("Thể loại chưa được thiết lập"));
    categories.prepend(allCategory());

    auto productRequest = repository->getProductByCategory(std::nullopt);
    QList<ProductModel> menu = co_await productRequest;
    if (!alive) co_return;
    if (menu.isEmpty()) throw AppException::withText(QStringLiteral("Sản phẩm chưa được thiết lập"));

    // Only products whose category id is a listed category or subcategory are kept; e.g. with
    // category 1 holding children 4 and 5, a product in category 9 is dropped.
    QSet<qint64> listed;
    for (const auto& category : categories) {
      listed.insert(category.id);
      for (const auto& child : category.children) listed.insert(child.id);
    }
    for (const auto& product : menu)
      if (listed.contains(product.categoryId)) products << product;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  update([&](DishControlState& next) {
    if (failure) {
      next.pageState = DishControlPageState::error;
      next.errorMessage = asyncErrorText(failure);
    } else {
      next.pageState = DishControlPageState::success;
      // A successful load resets the selection to all and clears the multi-selection, since the
      // reloaded products replace the selected ones.
      next.categoryIdSelect = -1;
      next.productMultiSelects.clear();
      next.categories = std::move(categories);
      next.products = std::move(products);
    }
  });
}

QCoro::Task<> DishControlNotifier::onChangeProductStatus(QList<ProductModel> products, bool status) {
  auto alive = this->alive();
  {
    update([&](DishControlState& processing) { processing.event = DishControlEvent::processing; });
  }
  auto repository = repository_;
  std::exception_ptr failure;
  try {
    auto request = repository->updateProductStatus(std::move(products), status);
    co_await request;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  update([&](DishControlState& next) {
    if (failure) {
      next.event = DishControlEvent::error;
      next.errorMessage = QStringLiteral("Sự cố: ") + asyncErrorText(failure);
    } else {
      next.event = DishControlEvent::success;
      // Only a success clears the multi-selection; after an error the same products stay chosen
      // for another try.
      next.productMultiSelects.clear();
    }
  });
}

QCoro::Task<> DishControlNotifier::changeTypeOrder() {
  const qint64 stored = LocalStorage::getTypeOrderWaiter();
  // Any stored value other than the restaurant type becomes restaurant; only restaurant becomes
  // online.
  LocalStorage::setTypeOrderWaiter(stored == AppConfig::typeOrderRestaurant ? AppConfig::typeOrderOnline
                                                                            : AppConfig::typeOrderRestaurant);
  // The method stays a coroutine although nothing is awaited, so callers co_await it like the
  // other calls.
  co_return;
}

void DishControlNotifier::changeCategorySelect(qint64 id) {
  update([&](DishControlState& next) { next.categoryIdSelect = id; });
}

void DishControlNotifier::changeKeySearch(const QString& text) {
  update([&](DishControlState& next) { next.keySearch = text; });
}

void DishControlNotifier::changeMultiSelect() {
  update([&](DishControlState& next) {
    next.enableMultiSelect = !next.enableMultiSelect;
    next.productMultiSelects.clear();
  });
}

void DishControlNotifier::changeFilterProductLocked() {
  update([&](DishControlState& next) { next.filterProductLocked = !next.filterProductLocked; });
}

void DishControlNotifier::updateProductMultiSelect(const ProductModel& product) {
  update([&](DishControlState& next) {
    const qsizetype at = next.productMultiSelects.indexOf(product);
    // Matching uses ProductModel equality, so an equal copy is removed as well as the same object.
    if (at >= 0)
      next.productMultiSelects.removeAt(at);
    else
      next.productMultiSelects.append(product);
  });
}

}  // namespace qzx
