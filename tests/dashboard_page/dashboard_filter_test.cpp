// The overview's filter of what reaches the views: new lines or every status, the lines just sent
// hidden by id (inside combos too), combos and order calls left with nothing to show, and what the
// per-table view then gathers.

#include "features/pages/dashboard/dashboard_page.h"
#include "utils/order_time_util.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qzx;

namespace {

// Builds a line whose itemId is its id plus 100 and whose name carries the id; a cancel line gets
// quantity -1 but keeps the status it is given.
LineItemModel plain(qint64 id, qint64 status, bool cancel = false) {
  LineItemModel line;
  line.id = id;
  line.itemId = 100 + id;
  line.name = QStringLiteral("Món %1").arg(id);
  line.quantity = cancel ? -1 : 1;
  line.status = status;
  line.cancel = cancel;
  return line;
}

// The combo line itself always has status 1 from plain; each child takes the status from its pair
// and points back to the combo through parentId, e.g. combo(3, {{31, 1}}) gives child 31 with
// parentId 3.
LineItemModel combo(qint64 id, const QList<std::pair<qint64, qint64>>& children) {
  LineItemModel line = plain(id, 1);
  for (const auto& [childId, status] : children) {
    LineItemModel child = plain(childId, status);
    child.parentId = id;
    line.comboItems << child;
  }
  return line;
}

// Lines come in by value, so the loop stamps the call's id and table on copies; only top-level
// lines are stamped, not the children inside comboItems.
OrderTimeModel call(qint64 id, qint64 tableId, QList<LineItemModel> lines) {
  OrderTimeModel out;
  out.id = id;
  out.table = TableModel{.id = tableId, .name = QString::number(tableId)};
  for (LineItemModel& line : lines) {
    line.orderTimeId = id;
    line.table = out.table;
  }
  out.items = lines;
  return out;
}

// "10: 1 3[31 33]; 20: 4[41]": each order call's id, then its lines, a combo (one of comboIds)
// with its children.
std::string describe(const QList<OrderTimeModel>& calls, const QSet<qint64>& comboIds) {
  QStringList out;
  for (const OrderTimeModel& c : calls) {
    QStringList lines;
    for (const LineItemModel& line : c.items) {
      QString text = QString::number(line.id);
      // Only ids listed in comboIds print their children in brackets; any other line prints its
      // bare id.
      if (comboIds.contains(line.id)) {
        QStringList children;
        for (const LineItemModel& child : line.comboItems) children << QString::number(child.id);
        text += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
      }
      lines << text;
    }
    // The call id is put in front after the lines are gathered, so a call with no lines prints
    // "50:" with no trailing space, as the follow-mode case expects.
    lines.prepend(QString::number(c.id) + QLatin1Char(':'));
    out << lines.join(QLatin1Char(' '));
  }
  return out.join(QStringLiteral("; ")).toStdString();
}

// "1: 10 30; 2: 20": the tables of the per-table view with their order calls.
std::string describeTables(const QList<TableModel>& tables) {
  QStringList out;
  for (const TableModel& t : tables) {
    QStringList calls;
    // A table without orderTimes prints as "id: " with nothing after it.
    for (const OrderTimeModel& c : t.orderTimes.value_or(QList<OrderTimeModel>{})) calls << QString::number(c.id);
    out << QString::number(t.id) + QStringLiteral(": ") + calls.join(QLatin1Char(' '));
  }
  return out.join(QStringLiteral("; ")).toStdString();
}

TEST(DashboardFilter, KeptIdsCombosAndFollowModeDecideWhatTheViewsGet) {
  // Combos 3 and 4 have new children; combo 6 none. Call 50 came back empty from the shaping,
  // call 60 holds only a cancel line that matched nothing.
  const QList<OrderTimeModel> data = {
      call(10, 1, {plain(1, 1), plain(2, 2), combo(3, {{31, 1}, {32, 2}, {33, 1}})}),
      call(20, 2, {combo(4, {{41, 1}, {42, 1}})}),
      call(30, 1, {plain(5, 4)}),
      call(40, 2, {combo(6, {{61, 2}, {62, 3}})}),
      call(50, 3, {}),
      call(60, 3, {plain(7, 1, true)}),
  };
  // Tells describe which of the lines are combos; the filter under test gets no such list.
  const QSet<qint64> comboIds = {3, 4, 6};
  // Each case feeds the same data to the filter; shown and tables are the strings that describe
  // and describeTables must return.
  struct Case {
    const char* what;
    bool overview;
    QList<qint64> kept;
    std::string shown;
    std::string tables;  // what the per-table view gathers from them
  };
  const Case cases[] = {
      {"new lines only: a combo stays whole while a child is new",
       false,
       {},
       "10: 1 3[31 32 33]; 20: 4[41 42]; 60: 7",
       "1: 10; 2: 20"},
      {"follow mode: every status, and an empty order call, until a send",
       true,
       {},
       "10: 1 2 3[31 32 33]; 20: 4[41 42]; 30: 5; 40: 6[61 62]; 50:; 60: 7",
       "1: 10 30; 2: 20 40"},
      {"a kept child leaves its combo, the rest stays", false, {31}, "10: 1 3[32 33]; 20: 4[41 42]; 60: 7", "1: 10; 2: 20"},
      {"a combo whose new children were all sent goes, though a child under way is left",
       false,
       {31, 33},
       "10: 1; 20: 4[41 42]; 60: 7",
       "1: 10; 2: 20"},
      {"a combo left with no children goes, and its order call with it",
       false,
       {41, 42},
       "10: 1 3[31 32 33]; 60: 7",
       "1: 10"},
      {"every line of an order call sent: the order call goes", false, {1, 31, 32, 33}, "20: 4[41 42]; 60: 7", "2: 20"},
      {"follow mode: kept ids hide lines of any status, inside combos too",
       true,
       {2, 31, 32},
       "10: 1 3[33]; 20: 4[41 42]; 30: 5; 40: 6[61 62]; 60: 7",
       "1: 10 30; 2: 20 40"},
      {"follow mode: a combo and an order call left with nothing go once something was sent",
       true,
       {5, 41, 42},
       "10: 1 2 3[31 32 33]; 40: 6[61 62]; 60: 7",
       "1: 10; 2: 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument is the follow mode, where every status shows; the third argument holds
    // the ids just sent, which are hidden wherever they sit.
    const QList<OrderTimeModel> shown = DashboardPage::shownOrderTimes(data, c.overview, c.kept);
    EXPECT_EQ(describe(shown, comboIds), c.shown);
    // Groups the shown calls by table: in follow mode calls 10 and 30 both sit at table 1, giving
    // "1: 10 30", while call 50 at table 3 gives no entry.
    EXPECT_EQ(describeTables(OrderTimeUtil::getDataViewByTable(shown)), c.tables);
    // Each shown call is matched by id to its input call, whose items are then swapped in, so the
    // check fails if the filter changes any field other than items.
    for (const OrderTimeModel& shownCall : shown)
      for (const OrderTimeModel& given : data)
        if (given.id == shownCall.id) {
          OrderTimeModel same = given;
          same.items = shownCall.items;
          EXPECT_EQ(shownCall, same) << "an order call keeps its other fields";
        }
  }
}

}  // namespace
