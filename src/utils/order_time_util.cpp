#include "utils/order_time_util.h"

#include "configs/app_colors.h"
#include "cores/network/app_exception.h"
#include "cores/storage/local_storage.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace qzx {

namespace {

// A dish at a table: the lines a cancel request may apply to. Tables compare by value. The key
// points at the table of a line in the pool, which stays in place while the keys are in use.
struct DishAtTable {
  qint64 itemId = 0;
  const std::optional<TableModel>* table = nullptr;

  friend bool operator==(const DishAtTable& a, const DishAtTable& b) {
    return a.itemId == b.itemId && *a.table == *b.table;
  }
  friend std::size_t qHash(const DishAtTable& key, std::size_t seed = 0) {
    return rec::Codec<std::optional<TableModel>>::hash(*key.table,
                                                       rec::hashCombine(seed, std::hash<qint64>{}(key.itemId)));
  }
};

// Every status-1 line collects, in pool order, the cancel lines of its dish and table that leave
// its remaining quantity at zero or more and differ from the line as its scan began; each match is
// appended as it stood (but for its own requests), and its pool position is replaced by a copy
// marked ignore.
//
// Why the index gives the full scan's results: only cancel lines of the same (table, itemId) can
// match, and an attachment changes only ignore and requestCancel, never a field the match reads
// (status, cancel, table, itemId, quantity, quantityCancel). So each key's candidates are fixed
// before the first scan, and visiting them in ascending position is the full scan without the
// positions that can never match. Each candidate is read from the pool when its turn comes, so a
// scan sees the copies marked by earlier scans, and a cancel line met at its own position is seen
// with the requests it has gathered so far, exactly as in the full scan.
//
// The pool lists the lines in received order; answers the positions it marked ignore.
std::vector<std::size_t> attachCancelRequests(const std::vector<LineItemModel*>& pool) {
  std::vector<std::size_t> marked;
  QHash<DishAtTable, std::vector<std::size_t>> cancelsByDish;
  for (std::size_t j = 0; j < pool.size(); ++j)
    if (pool[j]->cancel) cancelsByDish[DishAtTable{pool[j]->itemId, &pool[j]->table}].push_back(j);
  if (cancelsByDish.isEmpty()) return marked;

  for (std::size_t i = 0; i < pool.size(); ++i) {
    LineItemModel& line = *pool[i];
    if (line.status != LineStatus::newOrder) continue;
    const auto candidates = cancelsByDish.constFind(DishAtTable{line.itemId, &line.table});
    if (candidates == cancelsByDish.cend()) continue;
    // The line as it stood when its scan began. Candidates are cancel lines, so only a cancel
    // line can equal it and need the copy.
    std::optional<LineItemModel> before;
    if (line.cancel) before = line;
    const qint64 remaining = line.quantityFinal();
    for (const std::size_t j : *candidates) {
      LineItemModel& candidate = *pool[j];
      if (quantity::add(remaining, candidate.quantity) < 0 || (before && candidate == *before)) continue;
      LineItemModel matched = candidate;
      // A request carries no requests of its own: nothing reads them, and a cancel line that has
      // gathered some and is attached in turn would nest all the earlier ones, a level deeper and
      // twice the size for each such line of the dish.
      matched.requestCancel.clear();
      candidate.ignore = true;  // first the match is marked, then the line (possibly the same one) grows
      line.requestCancel.append(std::move(matched));
      marked.push_back(j);
    }
  }
  return marked;
}

OrderTimeResponse reshape(const OrderTimeResponse& response) {
  const QList<OrderTimeModel>& calls = response.orderTimes;

  // One group per distinct order-call id (calls sharing an id share it) and a last one for the
  // lines that name no call of the answer. Each line is copied straight into the group it will
  // be filed under, in pool order; the pool refers to the copies.
  QHash<qint64, std::size_t> groupById;
  groupById.reserve(calls.size());
  for (const auto& call : calls)
    if (!groupById.contains(call.id)) groupById.insert(call.id, static_cast<std::size_t>(groupById.size()));
  const std::size_t nowhere = static_cast<std::size_t>(groupById.size());
  std::vector<std::size_t> groupOfLine;
  std::vector<qsizetype> groupSizes(nowhere + 1, 0);
  for (const auto& call : calls) {
    for (const auto& line : call.items) {
      const std::size_t group = line.orderTimeId ? groupById.value(*line.orderTimeId, nowhere) : nowhere;
      groupOfLine.push_back(group);
      ++groupSizes[group];
    }
  }
  std::vector<QList<LineItemModel>> groups(nowhere + 1);
  for (std::size_t g = 0; g <= nowhere; ++g) groups[g].reserve(groupSizes[g]);
  std::vector<bool> hasIgnored(nowhere + 1, false);
  std::size_t k = 0;
  for (const auto& call : calls) {
    for (const auto& line : call.items) {
      LineItemModel copy = line;
      copy.time = call.time;
      copy.noteOrderTime = call.notes;
      for (auto& child : copy.comboItems) {
        child.time = call.time;
        child.noteOrderTime = call.notes;
      }
      if (copy.ignore.value_or(false)) hasIgnored[groupOfLine[k]] = true;
      groups[groupOfLine[k++]].append(std::move(copy));
    }
  }
  std::vector<LineItemModel*> pool;
  pool.reserve(groupOfLine.size());
  std::vector<qsizetype> filled(nowhere + 1, 0);
  for (const std::size_t group : groupOfLine) pool.push_back(groups[group].data() + filled[group]++);

  for (const std::size_t j : attachCancelRequests(pool)) hasIgnored[groupOfLine[j]] = true;
  for (std::size_t g = 0; g < nowhere; ++g)
    if (hasIgnored[g]) groups[g].removeIf([](const LineItemModel& line) { return line.ignore.value_or(false); });

  // Oldest first; equal times keep their received order.
  std::vector<qsizetype> order(static_cast<std::size_t>(calls.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return calls[a].time.isBefore(calls[b].time); });

  OrderTimeResponse out;
  out.kitchenDoneData = response.kitchenDoneData;
  out.orderTimes.reserve(calls.size());
  for (const qsizetype index : order) {
    OrderTimeModel copy = calls[index];
    copy.items = groups[groupById.value(copy.id)];
    out.orderTimes.append(std::move(copy));
  }
  return out;
}

bool isStatus(qint64 status, std::initializer_list<qint64> allowed) {
  return std::find(allowed.begin(), allowed.end(), status) != allowed.end();
}

bool plainLinePasses(DataByDishKey key, const LineItemModel& line) {
  switch (key) {
    case DataByDishKey::dashboard:
      return !line.cancel && line.status == LineStatus::newOrder;
    case DataByDishKey::cookingStart:
      return line.status == LineStatus::sentToKitchen && !line.statusCook;
    case DataByDishKey::cookingFinish:
      return isStatus(line.status, {LineStatus::cooking, LineStatus::returned}) && !line.statusCook &&
             line.quantityFinal() > 0;
    case DataByDishKey::finish:
      return isStatus(line.status, {LineStatus::sentToKitchen, LineStatus::cooking, LineStatus::cooked});
  }
  return false;
}

// Combo parts are judged on their own fields; the kitchen-finish role looks at the part's
// ordered quantity, not its remaining one.
bool comboPartPasses(DataByDishKey key, const LineItemModel& combo, const LineItemModel& part) {
  switch (key) {
    case DataByDishKey::dashboard:
      return !combo.cancel && part.status == LineStatus::newOrder;
    case DataByDishKey::cookingStart:
      return part.status == LineStatus::sentToKitchen && !part.statusCook;
    case DataByDishKey::cookingFinish:
      return isStatus(part.status, {LineStatus::cooking, LineStatus::returned}) && !part.statusCook &&
             part.quantity > 0;
    case DataByDishKey::finish:
      return isStatus(part.status, {LineStatus::sentToKitchen, LineStatus::cooking, LineStatus::cooked});
  }
  return false;
}

// Groups order calls by the id of their table in first-seen order.
QList<TableModel> groupByTable(QList<OrderTimeModel> orderTimes) {
  QList<TableModel> tables;
  QHash<qint64, qsizetype> positionById;
  for (auto& orderTime : orderTimes) {
    const auto found = positionById.constFind(orderTime.table.id);
    if (found != positionById.cend()) {
      tables[*found].orderTimes->append(std::move(orderTime));
      continue;
    }
    positionById.insert(orderTime.table.id, tables.size());
    TableModel entry{.id = orderTime.table.id, .name = orderTime.table.name, .totalItems = orderTime.table.totalItems};
    entry.orderTimes.emplace().append(std::move(orderTime));
    tables.append(std::move(entry));
  }
  return tables;
}

// The order calls reduced to the lines that keep(line) accepts, those left empty dropped.
// An order call whose lines all pass is taken as it is.
template <class Keep>
QList<OrderTimeModel> keepLines(const QList<OrderTimeModel>& orderTimes, Keep keep) {
  QList<OrderTimeModel> kept;
  for (const auto& orderTime : orderTimes) {
    if (std::all_of(orderTime.items.cbegin(), orderTime.items.cend(), keep)) {
      if (!orderTime.items.isEmpty()) kept.append(orderTime);
      continue;
    }
    QList<LineItemModel> lines;
    for (const auto& line : orderTime.items)
      if (keep(line)) lines.append(line);
    if (lines.isEmpty()) continue;
    OrderTimeModel copy = orderTime;
    copy.items = std::move(lines);
    kept.append(std::move(copy));
  }
  return kept;
}

}  // namespace

OrderTimeResponse OrderTimeUtil::compressDataAPI(const OrderTimeResponse& response) {
  try {
    return reshape(response);
  } catch (...) {
    throw AppException::withText(QStringLiteral("Lỗi phân tích dữ liệu"));
  }
}

DataViewByDish OrderTimeUtil::getDataViewByDish(DataByDishKey key, const QList<OrderTimeModel>& orderTimes) {
  DataViewByDish view;
  auto& [sources, merged] = view;
  QHash<qint64, qsizetype> positionByDish;

  auto add = [&](const OrderTimeModel& orderTime, const LineItemModel& line) {
    LineItemModel source = line;
    source.table = orderTime.table;
    const auto found = positionByDish.constFind(line.itemId);
    if (found == positionByDish.cend()) {
      positionByDish.insert(line.itemId, merged.size());
      sources.emplace_back().append(std::move(source));
      LineItemModel first = line;
      first.quantityJoin = line.quantityFinal();
      merged.append(std::move(first));
    } else {
      LineItemModel& dish = merged[*found];
      dish.quantityJoin = quantity::add(dish.quantityJoin.value_or(0), line.quantityFinal());
      sources[*found].append(std::move(source));
    }
  };

  for (const auto& orderTime : orderTimes) {
    for (const auto& line : orderTime.items) {
      if (line.comboItems.isEmpty()) {
        if (plainLinePasses(key, line)) add(orderTime, line);
        continue;
      }
      for (const auto& part : line.comboItems)
        if (comboPartPasses(key, line, part)) add(orderTime, part);
    }
  }
  return view;
}

QList<TableModel> OrderTimeUtil::getDataViewByTable(const QList<OrderTimeModel>& orderTimes) {
  return groupByTable(keepLines(orderTimes, [](const LineItemModel& line) { return !line.cancel; }));
}

QList<TableModel> OrderTimeUtil::getRequestCancelByTable(const QList<OrderTimeModel>& orderTimes) {
  return groupByTable(
      keepLines(orderTimes, [](const LineItemModel& line) { return line.cancel || !line.requestCancel.isEmpty(); }));
}

bool OrderTimeUtil::checkDishDashboardSelect(const RefusalMessage& refuse, const QList<LineItemModel>& items,
                                             bool isFollow) {
  if (isFollow) {
    if (refuse) refuse(QStringLiteral("Đang ở chế độ theo dõi món\nVui lòng tắt đi rồi thử lại!"));
    return false;
  }
  const bool hasCancel = std::any_of(items.cbegin(), items.cend(), [](const LineItemModel& line) {
    return line.cancel || !line.requestCancel.isEmpty();
  });
  if (!hasCancel) return true;

  QString rows;
  for (const auto& line : items) {
    for (const auto& request : line.requestCancel) {
      rows += QStringLiteral("- Bàn [") + (request.table ? request.table->name : QString()) +
              QStringLiteral("] yêu cầu huỷ (") + QString::number(request.quantity) + QStringLiteral(") ") +
              request.name + QStringLiteral("\n");
    }
  }
  if (refuse)
    refuse(QStringLiteral("Có yêu cầu huỷ món trong danh sách đã chọn\nVui lòng xác nhận yêu cầu huỷ rồi thử "
                          "lại!\nChi tiết: \n") +
           rows);
  return false;
}

QRgb OrderTimeUtil::getColorDelayOrderTime(const DateTime& time, std::optional<DateTime> now) {
  qint64 wishedMinutes = 10;
  try {
    const auto login = LocalStorage::getDataLogin();
    if (login && login->restaurant) wishedMinutes = login->restaurant->timeOfWish;
  } catch (const std::exception&) {
    // An unreadable store must not break drawing a header: keep the usual wished time.
  }
  const DateTime current = now ? *now : DateTime::now();
  const qint64 elapsedMinutes = (current.microsecondsSinceEpoch() - time.microsecondsSinceEpoch()) / 60'000'000;
  return elapsedMinutes > wishedMinutes ? AppColors::titleOrderTimeDelayColor : AppColors::titleOrderTimeNewColor;
}

QList<PrinterModel> OrderTimeUtil::getPrinterFromItems(const QList<LineItemModel>& items) {
  QList<PrinterModel> printers;
  QSet<PrinterModel> seen;
  for (const auto& line : items) {
    if (seen.contains(line.printer)) continue;
    seen.insert(line.printer);
    printers.append(line.printer);
  }
  return printers;
}

}  // namespace qzx
