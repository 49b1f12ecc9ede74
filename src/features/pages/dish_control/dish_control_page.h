#pragma once

// The dish-control page ("Quản lý món bán"): the menu by category with a search, where the kitchen
// manager marks dishes sold out or on sale again, one by one or several at once, and switches the
// order type the menu is shown for. Everything it shows comes from the dish-control state holder.

#include <QPointer>
#include <QWidget>

namespace qzx {

class DishControlCategoriesWidget;
class DishControlChangeTypeOrderWidget;
class DishControlMultiSelectWidget;
class DishControlProductsWidget;
class DishControlSearchWidget;
class ProviderContainer;
class SwitchBox;

class DishControlPage : public QWidget {
  Q_OBJECT
 public:
  enum class Shows { loading, body, error };

  explicit DishControlPage(ProviderContainer& container, QWidget* parent = nullptr);

  Shows shows() const { return shows_; }
  // Parts of the body (none while it is not shown), and the order-type card of the body or the
  // error view.
  DishControlCategoriesWidget* categories() const;
  DishControlSearchWidget* search() const;
  DishControlMultiSelectWidget* multiSelect() const;
  DishControlProductsWidget* products() const;
  DishControlChangeTypeOrderWidget* typeOrderCard() const;

 private:
  ProviderContainer& container_;
  SwitchBox* box_ = nullptr;
  Shows shows_ = Shows::loading;
};

}  // namespace qzx
