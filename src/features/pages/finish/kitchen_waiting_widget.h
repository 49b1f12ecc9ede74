#pragma once

// The return page's kitchen-waiting view "Bếp chờ": the cooked portions that wait in the
// kitchen, one box per dish with each portion's age, against what the open lines still need.
// Portions beyond that need can be cancelled one at a time, several of a dish, or all at once.

#include "configs/enums.h"
#include "features/pages/finish/finish_view_util.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace qzx {

class FilledButton;
class ProviderContainer;
class SwitchBox;
class VirtualScrollArea;

class KitchenWaitingWidget : public QWidget {
  Q_OBJECT
 public:
  KitchenWaitingWidget(ProviderContainer& container, LayoutViewListType layout, QWidget* parent = nullptr);

  // All order calls of the data set and all its kitchen-done records, unfiltered.
  void setData(const QList<OrderTimeModel>& orderTimes, const QList<KitchenDoneDataModel>& records);
  void setLayoutType(LayoutViewListType layout);

  const QList<KitchenWaitingGroup>& groups() const { return groups_; }
  // None while there is no record.
  VirtualScrollArea* boxes() const;
  FilledButton* cancelAllButton() const { return cancelAll_; }
  bool showsEmpty() const { return !empty_->isHidden(); }

 private:
  void present(bool rebuild);
  QWidget* makeBox(int index);
  // Computes the surplus portions of all dishes and opens the cancel-all dialog.
  void _showConfirmCancelAll();

  ProviderContainer& container_;
  LayoutViewListType layout_;
  QList<KitchenWaitingGroup> groups_;
  QList<KitchenWaitingGroup> previous_;  // while a new data value is drawn
  int boxWidth_ = 300;
  QWidget* empty_ = nullptr;
  QWidget* content_ = nullptr;
  SwitchBox* list_ = nullptr;
  FilledButton* cancelAll_ = nullptr;
};

}  // namespace qzx
