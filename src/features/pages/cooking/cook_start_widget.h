#pragma once

// The waiting half of the kitchen page ("Món chờ nấu"): one box per dish waiting to be cooked,
// in a grid that builds only the boxes in view.

#include "features/pages/cooking/cooking_actions.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "utils/order_time_util.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace qzx {

class BoxTimeDelayWidget;
class FilledButton;
class IconButton;
class LineColumn;
class ProviderContainer;
class SwitchBox;

// One dish of the waiting half: its quantity, name and elapsed time in a header that opens the
// table rows, a button that starts the whole dish, and, opened, one row per table with its
// quantity, note and a button that starts that line alone.
class BoxDishCookingWidget : public QWidget {
  Q_OBJECT
 public:
  BoxDishCookingWidget(ProviderContainer& container, LineItemModel dish, QList<LineItemModel> sources, bool expanded,
                       std::function<void(QList<LineItemModel>)> start, QWidget* parent = nullptr);

  // The same dish with new lines: the header and the rows follow them, the rows of unchanged
  // lines staying. False when the dish is another (its box is built anew).
  bool updateFrom(const LineItemModel& dish, const QList<LineItemModel>& sources);

  const LineItemModel& dish() const { return dish_; }
  const QList<LineItemModel>& sources() const { return sources_; }
  qint64 quantity() const { return dish_.quantityJoin.value_or(0); }
  bool hasNote() const;
  QColor tint() const;
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);

  QAbstractButton* header() const { return header_; }
  IconButton* startButton() const { return start_; }
  // The opened part's rows built now (all of an ordinary box once it opened): the table texts
  // and the start button of each line.
  QStringList tableTexts() const;
  QList<IconButton*> lineStartButtons() const;
  // The opened part's list, made when the box first opens.
  LineColumn* rows() const { return rows_; }
  BoxTimeDelayWidget* timeChip() const { return timeChip_; }

 signals:
  void expandedChanged(bool expanded);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setRows();
  void showRows(bool shown);
  void describeHeader();

  ProviderContainer& container_;
  LineItemModel dish_;
  QList<LineItemModel> sources_;
  std::function<void(QList<LineItemModel>)> startLines_;
  bool expanded_ = false;
  QAbstractButton* header_ = nullptr;
  QWidget* lead_ = nullptr;
  QLabel* name_ = nullptr;
  QVBoxLayout* titleColumn_ = nullptr;
  IconButton* start_ = nullptr;
  BoxTimeDelayWidget* timeChip_ = nullptr;
  LineColumn* rows_ = nullptr;
};

class CookStartWidget : public QWidget {
  Q_OBJECT
 public:
  CookStartWidget(ProviderContainer& container, CookingActions actions, QWidget* parent = nullptr);

  // Draws the dishes of these order calls; opened boxes stay open across new data.
  void setOrderTimes(const QList<OrderTimeModel>& orderTimes);

  const DataViewByDish& view() const { return view_; }
  // "Chọn nấu", shown only when a dish waits.
  FilledButton* startAllButton() const { return startAll_; }
  // The grid, or none while no dish waits.
  CustomGridViewScrollbar* grid() const { return grid_; }
  // The boxes built now, in grid order.
  QList<BoxDishCookingWidget*> boxes() const;

 private:
  QWidget* buildBox(int index);
  void keyBoxes();

  ProviderContainer& container_;
  CookingActions actions_;
  DataViewByDish view_;
  QList<qint64> keys_;     // of each dish's box
  QSet<qint64> expanded_;  // dishes (menu items) whose box is open
  FilledButton* startAll_ = nullptr;
  SwitchBox* body_ = nullptr;
  QPointer<CustomGridViewScrollbar> grid_;
};

}  // namespace qzx
