#pragma once

// The return page's by-dish view: one box per dish that lines wait for, headed by the cooked
// portions against the portions needed, with the waiting lines as rows; a grid or a horizontal
// list that builds only the boxes in view.

#include "configs/enums.h"
#include "utils/order_time_util.h"

#include <QPointer>
#include <QWidget>

namespace qzx {

class FinishLineContext;
class ProviderContainer;
class SwitchBox;
class VirtualScrollArea;

class FinishViewByDishWidget : public QWidget {
  Q_OBJECT
 public:
  FinishViewByDishWidget(ProviderContainer& container, FinishLineContext* context, LayoutViewListType layout,
                         QWidget* parent = nullptr);

  void setData(const QList<OrderTimeModel>& shown, const QList<KitchenDoneModel>& stock);
  void setLayoutType(LayoutViewListType layout);

  // The merged line of each dish, with the source lines at the same position.
  const DataViewByDish& dishes() const { return dishes_; }
  VirtualScrollArea* boxes() const;

 private:
  void showBoxes(bool rebuild);
  QWidget* makeBox(int index);
  bool unchanged(int index) const;

  ProviderContainer& container_;
  QPointer<FinishLineContext> context_;
  LayoutViewListType layout_;
  DataViewByDish dishes_;
  QList<KitchenDoneModel> stock_;
  DataViewByDish previous_;  // while a new data value is drawn
  QList<KitchenDoneModel> previousStock_;
  int boxWidth_ = 300;
  SwitchBox* area_ = nullptr;
};

}  // namespace qzx
