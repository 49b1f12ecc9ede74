#pragma once

// The return page's by-table view: one box per table with waiting lines, its order calls as
// sections and the lines as rows against the kitchen stock, in a horizontal list or a grid that
// builds only the boxes in view; the cooked-dishes panel below.

#include "configs/enums.h"
#include "features/pages/finish/finish_view_util.h"

#include <QPointer>
#include <QWidget>

namespace qzx {

class FinishLineContext;
class ProviderContainer;
class SwitchBox;
class ViewKitchenDoneWidget;
class VirtualScrollArea;

class FinishViewByTableWidget : public QWidget {
  Q_OBJECT
 public:
  FinishViewByTableWidget(ProviderContainer& container, FinishLineContext* context, LayoutViewListType layout,
                          QWidget* parent = nullptr);

  // The shown order calls and the kitchen stock; the boxes in view are built again.
  void setData(const QList<OrderTimeModel>& shown, const QList<KitchenDoneModel>& stock);
  void setLayoutType(LayoutViewListType layout);

  const QList<FinishTableBox>& tables() const { return tables_; }
  // The list or grid of boxes; none while no table waits.
  VirtualScrollArea* boxes() const;
  ViewKitchenDoneWidget* kitchenDone() const { return kitchenDone_; }

 private:
  void showBoxes(bool rebuild);
  QWidget* makeBox(int index);

  ProviderContainer& container_;
  QPointer<FinishLineContext> context_;
  LayoutViewListType layout_;
  QList<FinishTableBox> tables_;
  QList<FinishTableBox> previous_;  // while a new data value is drawn
  QList<KitchenDoneModel> stock_;
  int boxWidth_ = 300;
  SwitchBox* area_ = nullptr;
  ViewKitchenDoneWidget* kitchenDone_ = nullptr;
};

}  // namespace qzx
