#pragma once

// What the return page draws, derived afresh from the order data set at every change: the order
// calls it shows (kitchen location and just-returned lines taken out), the tables with the lines
// that wait for their dish, and the kitchen-waiting view's dish groups with their surplus.

#include "models/order_time_model.h"

#include <QList>
#include <QString>

namespace qzx {

// One table box of the by-table view: the table's order calls that still wait for something,
// each with its waiting lines, in order.
struct FinishTableBox {
  struct Section {
    OrderTimeModel orderTime;
    QList<LineItemModel> lines;
    friend bool operator==(const Section&, const Section&) = default;
  };
  TableModel table;
  QList<Section> sections;
  // Every waiting line of the table, in order (what a tap on the header selects).
  QList<LineItemModel> lines;
  friend bool operator==(const FinishTableBox&, const FinishTableBox&) = default;
};

// The cooked portions of one dish that wait in the kitchen, and what the open lines still need.
struct KitchenWaitingGroup {
  qint64 menuItemId = 0;
  QList<KitchenDoneDataModel> records;  // in the order of the answer
  qint64 need = 0;                      // 0 when no line waits for the dish
  bool hasWaitingLine = false;          // a merged line of the dish exists

  qint64 surplus() const { return quantity::subtract(records.size(), need); }
  friend bool operator==(const KitchenWaitingGroup&, const KitchenWaitingGroup&) = default;
};

class FinishViewUtil {
 public:
  // The lines of an order call that wait for their dish: a combo's children in its place, a
  // plain line itself, those with status 2, 3 or 4.
  static QList<LineItemModel> waitingLines(const OrderTimeModel& orderTime);

  // The order calls the by-table and by-dish views show: lines of another kitchen location and
  // lines just returned taken out (a combo keeps itself with the children left), calls left
  // without lines dropped. "Tất cả" filters no location.
  static QList<OrderTimeModel> shownOrderCalls(const QList<OrderTimeModel>& orderTimes, const QString& location,
                                               const QList<qint64>& keepIds);

  // The tables of the shown order calls that have waiting lines, in first-seen order.
  static QList<FinishTableBox> tableBoxes(const QList<OrderTimeModel>& shown);

  // The kitchen-done records grouped by dish in first-seen order, each with the need of the
  // waiting lines of all the order calls.
  static QList<KitchenWaitingGroup> kitchenWaitingGroups(const QList<OrderTimeModel>& orderTimes,
                                                         const QList<KitchenDoneDataModel>& records);

  // The portions that no line needs: of each dish with waiting lines its oldest records beyond
  // the need, of each dish without one all its records; in group order.
  static QList<KitchenDoneDataModel> surplusRecords(const QList<KitchenWaitingGroup>& groups);

  // Whole minutes between the record's time and the reference, toward zero, as a positive number.
  static qint64 ageMinutes(const DateTime& time, const DateTime& reference);
  // The number with its thousands grouped ("1,234").
  static QString decimal(qint64 number);
};

}  // namespace qzx
