#pragma once

// The being-cooked strip of the kitchen page ("Món đang nấu"): one chip per dish being cooked in
// two rows that scroll sideways, each chip placed in the row that ends earlier. Only the chips in
// view are built; the others are measured from their texts.

#include "features/pages/cooking/cooking_actions.h"
#include "features/widgets/virtual_scroll_area.h"
#include "utils/order_time_util.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace qzx {

class FilledButton;
class ProviderContainer;
class SwitchBox;

// One dish being cooked: its quantity in white on the cooking orange, then its name. A tap opens
// the finish dialog for this dish.
class ItemsWaitingFinishLineWidget : public QAbstractButton {
  Q_OBJECT
 public:
  ItemsWaitingFinishLineWidget(LineItemModel dish, QList<LineItemModel> sources, QWidget* parent = nullptr);

  const LineItemModel& dish() const { return dish_; }
  const QList<LineItemModel>& sources() const { return sources_; }
  qint64 quantity() const { return dish_.quantityJoin.value_or(0); }
  // The width a chip of this dish takes, known before it is built.
  static int widthFor(const LineItemModel& dish);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LineItemModel dish_;
  QList<LineItemModel> sources_;
};

// Two rows of equal height scrolling sideways, without spacing; item i goes into the row that
// ends earlier (the first on a tie).
class CookingMasonryStrip : public VirtualScrollArea {
  Q_OBJECT
 public:
  CookingMasonryStrip(std::vector<int> widths, ItemBuilder builder, QWidget* parent = nullptr);
  // New widths (a new value of the strip), keeping the chips that `keep` says are unchanged.
  void setWidths(std::vector<int> widths, const std::function<bool(int index)>& keep);
  // The row (0 or 1) and the left edge of each item.
  int rowOf(int index) const { return rows_[std::size_t(index)]; }
  int leftOf(int index) const { return lefts_[std::size_t(index)]; }
  int contentWidth() const { return contentWidth_; }

 protected:
  void layoutItems() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void place();

  std::vector<int> widths_;
  std::vector<int> rows_;
  std::vector<int> lefts_;
  int contentWidth_ = 0;
};

class CookFinishWidget : public QWidget {
  Q_OBJECT
 public:
  // The strip's height.
  static constexpr double kHeightUnits = 160;

  CookFinishWidget(ProviderContainer& container, CookingActions actions, QWidget* parent = nullptr);

  void setOrderTimes(const QList<OrderTimeModel>& orderTimes);

  const DataViewByDish& view() const { return view_; }
  // "Chọn hoàn thành", shown only when a dish is being cooked.
  FilledButton* finishAllButton() const { return finishAll_; }
  CookingMasonryStrip* strip() const { return strip_; }
  // The chips built now, in strip order.
  QList<ItemsWaitingFinishLineWidget*> chips() const;

 private:
  std::vector<int> chipWidths() const;
  QWidget* buildChip(int index);

  CookingActions actions_;
  DataViewByDish view_;
  FilledButton* finishAll_ = nullptr;
  SwitchBox* body_ = nullptr;
  QPointer<CookingMasonryStrip> strip_;
};

}  // namespace qzx
