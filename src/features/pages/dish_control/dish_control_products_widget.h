#pragma once

// The product list of the dish-control page: the menu filtered by the chosen category, the
// search text and the sold-out filter, drawn as normal rows (with their sold-out action) or as
// tick rows in multi-select mode. Only the rows in view are built.

#include "features/pages/dish_control/dish_control_state.h"
#include "features/widgets/fixed_row_list_view.h"

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace qzx {

class FilledButton;
class ProviderContainer;
class PullToRefreshArea;
class SwitchBox;

// A normal row: the cart icon, the name, the combo link and the action button.
class DishControlProductLineNormal : public QWidget {
  Q_OBJECT
 public:
  DishControlProductLineNormal(ProviderContainer& container, ProductModel product, QWidget* parent = nullptr);
  const ProductModel& product() const { return product_; }
  FilledButton* actionButton() const { return action_; }
  // "Xem chi tiết món trong combo", for a combo only.
  QAbstractButton* comboLink() const { return comboLink_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProductModel product_;
  FilledButton* action_ = nullptr;
  QAbstractButton* comboLink_ = nullptr;
};

// A multi-select row: the tick, the name and whether the dish is on sale.
class DishControlProductLineMultiSelect : public QAbstractButton {
  Q_OBJECT
 public:
  DishControlProductLineMultiSelect(ProductModel product, bool selected, QWidget* parent = nullptr);
  const ProductModel& product() const { return product_; }
  // "Đang bán" or "Đang khoá bán", under the name and in the accessible description.
  QString statusText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProductModel product_;
};

class DishControlProductsWidget : public QWidget {
  Q_OBJECT
 public:
  // What the list filters by.
  struct Filter {
    qint64 categoryIdSelect = -1;
    QString keySearch;
    bool filterProductLocked = false;
    friend bool operator==(const Filter&, const Filter&) = default;
  };

  // The products shown, in the server's order: by category, then by name (lower-cased substring,
  // accents count), then sold out only. `lowerNames` are the products' names lower-cased, when
  // known.
  static QList<ProductModel> shownProducts(const QList<ProductModel>& products, const Filter& filter,
                                           const QStringList* lowerNames = nullptr);

  explicit DishControlProductsWidget(ProviderContainer& container, QWidget* parent = nullptr);

  const QList<ProductModel>& shown() const { return shown_; }
  // The list, or none while nothing is shown.
  FixedRowListView* list() const { return list_; }
  PullToRefreshArea* refreshArea() const { return pull_; }
  // The rows built now, in list order.
  QList<QWidget*> rows() const;

 private:
  void setProducts(const QList<ProductModel>& products);
  void applyFilter();
  void redraw();
  QWidget* buildRow(int index);

  ProviderContainer& container_;
  QList<ProductModel> products_;
  QStringList lowerNames_;
  Filter filter_;
  bool multiSelect_ = false;
  QList<ProductModel> selection_;
  QList<ProductModel> shown_;
  PullToRefreshArea* pull_ = nullptr;
  SwitchBox* body_ = nullptr;
  QPointer<FixedRowListView> list_;
  bool showsEmpty_ = false;
};

}  // namespace qzx
