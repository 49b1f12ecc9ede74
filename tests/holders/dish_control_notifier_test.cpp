// The dish-control page's state holder over a scripted product repository: the menu load and
// its filter, the sold-out changes, the selection rules and the stored order type.

#include "cores/network/app_exception.h"
#include "features/providers/app_providers.h"
#include "cores/storage/local_storage.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "support/await_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

using namespace qzx;

namespace {

using P = DishControlPageState;

// A product repository whose answers come from its public fields, and which records what it was
// asked and sent.
class ScriptedProducts : public ProductRepository {
 public:
  QCoro::Task<QList<CategoryModel>> getCategory() override {
    ++categoryCalls;
    // Counts the call before any failure; failWith makes the call throw an AppException carrying
    // that text.
    if (failWith) throw AppException::withText(*failWith);
    QList<CategoryModel> answer = categories;  // GCC 12 moves from a member named in co_return
    co_return answer;
  }
  QCoro::Task<QList<ProductModel>> getProductByCategory(std::optional<QString> category) override {
    askedCategory = category;
    QList<ProductModel> answer = products;
    co_return answer;
  }
  // Records the products and the flag before it may throw, so tests can check what was sent even
  // when the update fails.
  QCoro::Task<> updateProductStatus(QList<ProductModel> given, bool outOfStock) override {
    updated = given;
    updatedTo = outOfStock;
    if (updateFails)
      throw AppException::withText(QStringLiteral("Cập nhật trạng thái món thất bại.\nVui lòng thử lại!"));
    co_return;
  }

  QList<CategoryModel> categories;
  QList<ProductModel> products;
  std::optional<QString> failWith;
  bool updateFails = false;
  int categoryCalls = 0;
  // The outer optional tells whether products were asked for at all; the inner one holds the
  // category, where nullopt means the whole menu.
  std::optional<std::optional<QString>> askedCategory;
  QList<ProductModel> updated;
  std::optional<bool> updatedTo;
};

// Sub-categories are titled "Nhóm <id>", so category(1, ..., {11, 12}) has two children.
CategoryModel category(qint64 id, const char* title, QList<qint64> children = {}) {
  CategoryModel c;
  c.id = id;
  c.title = QString::fromUtf8(title);
  for (qint64 child : children) {
    SubCategoryModel s;
    s.id = child;
    s.title = QStringLiteral("Nhóm %1").arg(child);
    c.children << s;
  }
  return c;
}

ProductModel product(qint64 id, qint64 categoryId, bool outOfStock = false) {
  ProductModel p;
  p.id = id;
  p.name = QStringLiteral("Món %1").arg(id);
  p.categoryId = categoryId;
  p.outOfStock = outOfStock;
  return p;
}

// Reduces products to their ids, keeping the order, so lists compare simply.
QList<qint64> ids(const QList<ProductModel>& products) {
  QList<qint64> out;
  for (const auto& p : products) out << p.id;
  return out;
}

// The shared repository replaces productRepositoryProvider in the container; page watches the
// dish-control state and every state is appended to states.
class DishControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    // Category 1 has subgroups 11 and 12, and category 4 has none. Products 101 and 106 sit in
    // subgroups, 102 in the unknown 99, 103 in 4, 104 in -1 and 105 in 1; 106 is sold out.
    repository->categories = {category(1, "Món chính", {11, 12}), category(4, "Tráng miệng")};
    repository->products = {product(101, 11), product(102, 99), product(103, 4), product(104, -1),
                            product(105, 1), product(106, 12, true)};
    // The container is built after the repository is filled, with the override list given at
    // construction.
    container = std::make_unique<ProviderContainer>(
        QList<ProviderOverride>{productRepositoryProvider.overrideWithValue(repository)});
    page = std::make_unique<QObject>();
    container->watch(dishControlProvider, page.get(), [this](const DishControlState& s) { states << s; });
  }

  DishControlNotifier& holder() { return container->notifier(dishControlProvider); }

  QTemporaryDir dir_;
  std::shared_ptr<ScriptedProducts> repository = std::make_shared<ScriptedProducts>();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QObject> page;
  QList<DishControlState> states;
};

// Before initialize the state equals the default: the page is loading and the selected category is
// -1.
TEST_F(DishControlTest, StartsLoadingWithTheInitialState) {
  EXPECT_EQ(holder().state(), DishControlState{});
  EXPECT_EQ(holder().state().pageState, P::loading);
  EXPECT_EQ(holder().state().categoryIdSelect, -1);
  EXPECT_TRUE(
      holder().state().toString().startsWith(QStringLiteral("DishControlState(event: DishControlEvent.normal, ")));
}

// The loaded categories are the "all" entry followed by the server's two, three in all. Products
// keep the server order, minus those outside every listed category and subgroup.
TEST_F(DishControlTest, LoadPutsAllFirstAndKeepsListedProductsInServerOrder) {
  test_support::awaitTask(holder().initialize());
  const auto& s = holder().state();
  EXPECT_EQ(s.pageState, P::success);
  ASSERT_EQ(s.categories.size(), 3);
  EXPECT_EQ(s.categories[0], DishControlNotifier::allCategory());
  EXPECT_EQ(s.categories[0].title, QStringLiteral("Tất cả"));
  EXPECT_TRUE(s.categories[0].children.isEmpty());
  EXPECT_EQ(s.categories[1].id, 1);
  // 102 names no listed category; -1 is the "all" entry's id, so 104 stays.
  EXPECT_EQ(ids(s.products), (QList<qint64>{101, 103, 104, 105, 106}));
  ASSERT_TRUE(repository->askedCategory);
  EXPECT_FALSE(*repository->askedCategory) << "the whole menu, without a category";
}

// Each failure (empty categories, empty products, or a thrown text) shows its text, while the
// products and categories of the previous good load stay.
TEST_F(DishControlTest, LoadFailuresShowTheirText) {
  struct Case {
    const char* what;
    QList<CategoryModel> categories;
    QList<ProductModel> products;
    std::optional<QString> failWith;
    QString message;
  };
  const Case cases[] = {
      {"no categories", {}, {product(1, 1)}, std::nullopt, QStringLiteral("Thể loại chưa được thiết lập")},
      {"no products", {category(1, "Món chính")}, {}, std::nullopt, QStringLiteral("Sản phẩm chưa được thiết lập")},
      {"server error",
       {category(1, "Món chính")},
       {product(1, 1)},
       QStringLiteral("Lỗi xác thực"),
       QStringLiteral("Lỗi xác thực")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good load first: a failure keeps what it showed.
    repository->failWith.reset();
    repository->categories = {category(1, "Món chính")};
    repository->products = {product(7, 1)};
    test_support::awaitTask(holder().initialize());
    repository->categories = c.categories;
    repository->products = c.products;
    repository->failWith = c.failWith;
    // Cleared so that the first recorded state comes from the failing load.
    states.clear();
    test_support::awaitTask(holder().initialize());
    ASSERT_FALSE(states.isEmpty());
    // The reload shows loading first and ends in the error state.
    EXPECT_EQ(states.first().pageState, P::loading);
    EXPECT_EQ(holder().state().pageState, P::error);
    EXPECT_EQ(holder().state().errorMessage, c.message);
    // Product 7 from the good load remains, and the two categories are the "all" entry plus
    // category 1.
    EXPECT_EQ(ids(holder().state().products), QList<qint64>{7});
    EXPECT_EQ(holder().state().categories.size(), 2);
  }
}

// A reload keeps the search text, the locked filter and the multi-select mode, but resets the
// category to -1 and empties the selection.
TEST_F(DishControlTest, ReloadKeepsTheFiltersAndResetsCategoryAndSelection) {
  test_support::awaitTask(holder().initialize());
  holder().changeKeySearch(QStringLiteral("phở"));
  holder().changeFilterProductLocked();
  holder().changeMultiSelect();
  holder().changeCategorySelect(11);
  holder().updateProductMultiSelect(product(101, 11));
  test_support::awaitTask(holder().initialize());
  const auto& s = holder().state();
  EXPECT_EQ(s.keySearch, QStringLiteral("phở"));
  EXPECT_TRUE(s.filterProductLocked);
  EXPECT_TRUE(s.enableMultiSelect);
  EXPECT_EQ(s.categoryIdSelect, -1);
  EXPECT_TRUE(s.productMultiSelects.isEmpty());
}

// Selecting a product value again removes it. Entries compare by the whole value, so a copy with
// one field changed is a separate entry. Turning the mode off empties the selection.
TEST_F(DishControlTest, SelectionToggles) {
  holder().changeMultiSelect();
  const ProductModel a = product(101, 11), b = product(103, 4);
  holder().updateProductMultiSelect(a);
  holder().updateProductMultiSelect(b);
  EXPECT_EQ(ids(holder().state().productMultiSelects), (QList<qint64>{101, 103}));
  holder().updateProductMultiSelect(a);
  EXPECT_EQ(ids(holder().state().productMultiSelects), (QList<qint64>{103}));
  ProductModel changed = b;
  changed.outOfStock = true;  // another value of the same product is another entry
  holder().updateProductMultiSelect(changed);
  EXPECT_EQ(holder().state().productMultiSelects.size(), 2);
  holder().changeMultiSelect();
  EXPECT_FALSE(holder().state().enableMultiSelect);
  EXPECT_TRUE(holder().state().productMultiSelects.isEmpty()) << "turning the mode off empties it";
}

// A failed update emits processing and then error, and its text is "Sự cố: " followed by the
// thrown text. The three selected products are kept, and the repository saw all three together
// with true.
TEST_F(DishControlTest, SoldOutChangeSendsTheSelectionAndReportsItsOutcome) {
  holder().changeMultiSelect();
  const QList<ProductModel> three = {product(101, 11), product(103, 4), product(105, 1)};
  for (const auto& p : three) holder().updateProductMultiSelect(p);

  repository->updateFails = true;
  states.clear();
  test_support::awaitTask(holder().onChangeProductStatus(three, true));
  EXPECT_EQ(states.first().event, DishControlEvent::processing);
  EXPECT_EQ(holder().state().event, DishControlEvent::error);
  EXPECT_EQ(holder().state().errorMessage,
            QStringLiteral("Sự cố: Cập nhật trạng thái món thất bại.\nVui lòng thử lại!"));
  EXPECT_EQ(ids(holder().state().productMultiSelects), ids(three)) << "kept to try again";
  EXPECT_EQ(ids(repository->updated), ids(three));
  EXPECT_EQ(repository->updatedTo, true);

  repository->updateFails = false;
  // The retry succeeds with false and empties the selection.
  test_support::awaitTask(holder().onChangeProductStatus(three, false));
  EXPECT_EQ(holder().state().event, DishControlEvent::success);
  EXPECT_TRUE(holder().state().productMultiSelects.isEmpty());
  EXPECT_EQ(repository->updatedTo, false);
  // The failure's text is still returned after the later success.
  EXPECT_EQ(holder().getErrorMessage(), QStringLiteral("Sự cố: Cập nhật trạng thái món thất bại.\nVui lòng thử lại!"));
}

// Traced cases: nothing stored gives 1, 2 gives 1, 1 gives 2 and 5 gives 2; the holder's state is
// left unchanged.
TEST_F(DishControlTest, ChangeTypeOrderSwitchesTheStoredType) {
  struct Case {
    std::optional<qint64> stored;
    qint64 after;
  };
  const Case cases[] = {{std::nullopt, 1}, {2, 1}, {1, 2}, {5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing");
    // A new directory in each case, so the stored type starts empty; it is removed at the end of
    // the iteration.
    QTemporaryDir fresh;
    LocalStorage::initialize(fresh.path());
    if (c.stored) LocalStorage::setTypeOrderWaiter(*c.stored);
    const DishControlState before = holder().state();
    test_support::awaitTask(holder().changeTypeOrder());
    EXPECT_EQ(LocalStorage::getTypeOrderWaiter(), c.after);
    EXPECT_EQ(holder().state(), before);
  }
}

}  // namespace
