/*
 * Reshapes an order-time answer and builds its views using plain nested scans. compressDataAPI
 * first flattens every order time's lines into one pool, stamped with that order time's time and
 * notes. It then attaches cancel lines to matching status-1 lines as cancel requests and marks
 * each attached line ignore. Finally it regroups by orderTimeId, drops the ignored lines and sorts
 * oldest first. The view functions take order times: getDataViewByDish filters lines per key
 * through roleLines and sums quantities per dish, and the two table views filter lines and then
 * group order times by table id in first-seen order through groupByTable.
 */
#include "support/reference_order_time_util.h"

#include <QMap>

#include <algorithm>

namespace qzx {

namespace ReferenceOrderTimeUtil {

namespace {

// The line is taken by value, so the caller's line is untouched; it is used for combo children as
// well as for the parent.
LineItemModel withTimeAndNote(LineItemModel line, const OrderTimeModel& orderTime) {
  line.time = orderTime.time;
  line.noteOrderTime = orderTime.notes;
  return line;
}

// A plain line is tested itself and yields zero or one line. A combo yields only its children that
// pass, never the combo itself. For dashboard, a cancelled combo yields nothing, and its children
// are not tested for cancel. For cookingFinish, a plain line needs quantity minus quantityCancel
// above zero (3 and 3 give 0 and are dropped), while a child needs only quantity above zero.
QList<LineItemModel> roleLines(DataByDishKey key, const LineItemModel& line) {
  QList<LineItemModel> out;
  const bool combo = !line.comboItems.isEmpty();
  if (!combo) {
    bool kept = false;
    switch (key) {
      case DataByDishKey::dashboard: kept = line.cancel == false && line.status == 1; break;
      case DataByDishKey::cookingStart: kept = line.status == 2 && line.statusCook == false; break;
      case DataByDishKey::cookingFinish:
        kept = (line.status == 3 || line.status == 6) && line.statusCook == false &&
               line.quantity - line.quantityCancel > 0;
        break;
      case DataByDishKey::finish: kept = line.status == 2 || line.status == 3 || line.status == 4; break;
    }
    if (kept) out.append(line);
    return out;
  }
  if (key == DataByDishKey::dashboard && line.cancel) return out;
  for (const auto& child : line.comboItems) {
    bool kept = false;
    switch (key) {
      case DataByDishKey::dashboard: kept = child.status == 1; break;
      case DataByDishKey::cookingStart: kept = child.status == 2 && child.statusCook == false; break;
      case DataByDishKey::cookingFinish:
        kept = (child.status == 3 || child.status == 6) && child.statusCook == false && child.quantity > 0;
        break;
      case DataByDishKey::finish: kept = child.status == 2 || child.status == 3 || child.status == 4; break;
    }
    if (kept) out.append(child);
  }
  return out;
}

// Tables come out in the order their id is first met. The id, name and totalItems come from the
// first order time seen for that table; later order times only extend orderTimes.
QList<TableModel> groupByTable(const QList<OrderTimeModel>& orderTimes) {
  QList<TableModel> tables;
  for (const auto& orderTime : orderTimes) {
    qsizetype index = -1;
    for (qsizetype t = 0; t < tables.size(); ++t) {
      if (tables[t].id == orderTime.table.id) {
        index = t;
        break;
      }
    }
    if (index < 0) {
      TableModel table;
      table.id = orderTime.table.id;
      table.name = orderTime.table.name;
      table.totalItems = orderTime.table.totalItems;
      table.orderTimes = QList<OrderTimeModel>{orderTime};
      tables.append(table);
    } else {
      // orderTimes was set when the table was appended, so the dereference finds a list; the entry
      // is copied, extended and written back.
      TableModel replaced = tables[index];
      QList<OrderTimeModel> list = *replaced.orderTimes;
      list.append(orderTime);
      replaced.orderTimes = list;
      tables[index] = replaced;
    }
  }
  return tables;
}

}  // namespace

OrderTimeResponse compressDataAPI(const OrderTimeResponse& response, ScanStats* stats) {
  // 1. Flatten.
  QList<LineItemModel> pool;
  // The children are rebuilt from stamped copies so that they carry the order time's time and
  // notes too, not only the parent.
  for (const auto& orderTime : response.orderTimes) {
    for (const auto& line : orderTime.items) {
      QList<LineItemModel> children;
      for (const auto& child : line.comboItems) children.append(withTimeAndNote(child, orderTime));
      LineItemModel copy = withTimeAndNote(line, orderTime);
      copy.comboItems = children;
      pool.append(copy);
    }
  }

  // 2. Attach cancel requests: a full scan of the pool for every status-1 line.
  for (qsizetype i = 0; i < pool.size(); ++i) {
    // Only status-1 lines collect requests, and every other line of the pool is a candidate.
    if (pool[i].status != 1) continue;
    // atStart is the line as it stood before its own scan, and a candidate equal to it is never
    // attached. pool[i] is reread at each j, so once a request is attached, pool[i] no longer
    // equals atStart, and at j == i a status-1 line that is itself a cancel line can attach to
    // itself.
    const LineItemModel atStart = pool[i];
    for (qsizetype j = 0; j < pool.size(); ++j) {
      const LineItemModel& e = pool[j];
      const LineItemModel& item = pool[i];
      // Counted only: another position holds a line equal to the scanning one, which the test
      // below then rejects.
      if (stats && e == atStart && i != j && e.table == item.table && e.itemId == item.itemId && e.cancel)
        ++stats->duplicatesSkipped;
      // Candidate rule: same table and dish, a cancel line, and the remaining quantity plus the
      // candidate's quantity is not negative; e.g. quantity 2, cancelled 1 and candidate 1 give 2
      // >= 0.
      if (!(e == atStart) && e.table == item.table && e.itemId == item.itemId && e.cancel == true &&
          item.quantity - item.quantityCancel + e.quantity >= 0) {
        const LineItemModel asItStood = e;  // before being marked
        LineItemModel match = asItStood;    // attached without requests of its own
        match.requestCancel.clear();
        if (stats) {
          ++stats->attachments;
          // Marking ignore does not take a line out of later scans, so a line already attached to
          // an earlier status-1 line can be attached again.
          if (match.ignore == true) ++stats->reattachments;
          if (i == j) ++stats->selfAttachments;
        }
        // The pool entry keeps its own requests but is marked ignore so that step 4 drops it; the
        // copy attached above has its requests cleared.
        LineItemModel ignored = asItStood;
        ignored.ignore = true;
        pool[j] = ignored;
        LineItemModel longer = pool[i];
        QList<LineItemModel> requests = longer.requestCancel;
        requests.append(match);
        longer.requestCancel = requests;
        pool[i] = longer;
      }
    }
  }

  // 3. Regroup by orderTimeId, keeping pool order.
  QMap<qint64, QList<LineItemModel>> groups;
  // Lines without an orderTimeId are lost here; the rest keep pool order within their group.
  for (const auto& line : pool)
    if (line.orderTimeId) groups[*line.orderTimeId].append(line);
  QList<OrderTimeModel> orderTimes;
  for (const auto& orderTime : response.orderTimes) {
    OrderTimeModel copy = orderTime;
    // An order time whose id has no lines gets an empty list.
    copy.items = groups.value(orderTime.id);
    orderTimes.append(copy);
  }

  // 4. Drop the ignored lines.
  for (auto& orderTime : orderTimes) {
    QList<LineItemModel> kept;
    for (const auto& line : orderTime.items)
      if (line.ignore != true) kept.append(line);
    orderTime.items = kept;
  }

  // 5. Oldest first.
  std::stable_sort(orderTimes.begin(), orderTimes.end(),
                   [](const OrderTimeModel& a, const OrderTimeModel& b) { return a.time.compareTo(b.time) < 0; });

  // 6. A new answer.
  OrderTimeResponse out;
  // Only orderTimes and kitchenDoneData are copied into the fresh answer.
  out.orderTimes = orderTimes;
  out.kitchenDoneData = response.kitchenDoneData;
  return out;
}

// Returns, per dish in first-seen order, the source lines stamped with their order time's table,
// paired with one merged line per dish. The merged line's quantityJoin sums quantity minus
// quantityCancel, and the two lists stay index-aligned. E.g. two lines of dish 5 with 3-1 and 2-0
// give quantityJoin 4 and a source list of two.
std::pair<QList<QList<LineItemModel>>, QList<LineItemModel>> getDataViewByDish(DataByDishKey key,
                                                                                const QList<OrderTimeModel>& orderTimes) {
  QList<LineItemModel> merged;
  QList<QList<LineItemModel>> sources;
  for (const auto& orderTime : orderTimes) {
    for (const auto& line : orderTime.items) {
      for (const auto& k : roleLines(key, line)) {
        LineItemModel stamped = k;
        stamped.table = orderTime.table;
        const auto first = std::find_if(merged.begin(), merged.end(),
                                        [&](const LineItemModel& m) { return m.itemId == k.itemId; });
        if (first == merged.end()) {
          sources.append(QList<LineItemModel>{stamped});
          LineItemModel joined = k;
          joined.quantityJoin = k.quantity - k.quantityCancel;
          merged.append(joined);
        } else {
          const LineItemModel found = *first;
          // p is the merged position of this dish, and sources[p] is its source list.
          const qsizetype p = merged.indexOf(found);
          LineItemModel joined = found;
          joined.quantityJoin = found.quantityJoin.value_or(0) + (k.quantity - k.quantityCancel);
          merged[p] = joined;
          sources[p].append(stamped);
        }
      }
    }
  }
  return {sources, merged};
}

// Cancelled lines are removed, and order times left empty are dropped before grouping.
QList<TableModel> getDataViewByTable(const QList<OrderTimeModel>& orderTimes) {
  QList<OrderTimeModel> withLines;
  for (const auto& orderTime : orderTimes) {
    QList<LineItemModel> lines;
    for (const auto& line : orderTime.items)
      if (!line.cancel) lines.append(line);
    OrderTimeModel copy = orderTime;
    copy.items = lines;
    if (!copy.items.isEmpty()) withLines.append(copy);
  }
  return groupByTable(withLines);
}

// Lines kept are cancel lines or lines carrying attached requests; order times with none are
// skipped.
QList<TableModel> getRequestCancelByTable(const QList<OrderTimeModel>& orderTimes) {
  QList<OrderTimeModel> withRequests;
  for (const auto& orderTime : orderTimes) {
    QList<LineItemModel> lines;
    for (const auto& line : orderTime.items)
      if (line.cancel || !line.requestCancel.isEmpty()) lines.append(line);
    if (lines.isEmpty()) continue;
    OrderTimeModel copy = orderTime;
    copy.items = lines;
    withRequests.append(copy);
  }
  return groupByTable(withRequests);
}

}  // namespace ReferenceOrderTimeUtil

}  // namespace qzx
