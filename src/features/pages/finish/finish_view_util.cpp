/*
 * Derives what the return page draws from the order calls. filterLines removes lines that fail a
 * test and drops calls left with no lines. shownOrderCalls applies it twice: once for the kitchen
 * location and once for the listed line ids. tableBoxes groups the shown calls by table and keeps
 * each call's waiting lines. kitchenWaitingGroups groups kitchen-done records by dish with the
 * need of the merged lines, and surplusRecords picks the records beyond that need.
 */
#include "features/pages/finish/finish_view_util.h"

#include "features/pages/finish/finish_state.h"
#include "utils/order_time_util.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace qzx {

namespace finish_view_util_detail {

// Relies on the enum's order: every status from sentToKitchen through cooked, both ends included,
// counts as waiting.
bool waits(const LineItemModel& line) {
  return line.status >= LineStatus::sentToKitchen && line.status <= LineStatus::cooked;
}

// Removes the lines that fail the test; a combo keeps itself with the children that pass.
template <class Keep>
QList<OrderTimeModel> filterLines(const QList<OrderTimeModel>& orderTimes, Keep keep) {
  QList<OrderTimeModel> out;
  out.reserve(orderTimes.size());
  for (const OrderTimeModel& call : orderTimes) {
    QList<LineItemModel> lines;
    lines.reserve(call.items.size());
    bool changed = false;
    for (const LineItemModel& line : call.items) {
      if (line.comboItems.isEmpty()) {
        if (keep(line))
          lines << line;
        else
          changed = true;
        continue;
      }
      // A combo whose children all pass is kept as it is and does not mark the call as changed.
      if (std::all_of(line.comboItems.cbegin(), line.comboItems.cend(), keep)) {
        lines << line;
        continue;
      }
      LineItemModel combo = line;
      combo.comboItems.removeIf([&](const LineItemModel& part) { return !keep(part); });
      lines << std::move(combo);
      changed = true;
    }
    // A call with no lines left is dropped.
    if (lines.isEmpty()) continue;
    // An untouched call is appended as it is, and only a changed call is copied with its filtered
    // lines.
    if (!changed) {
      out << call;
      continue;
    }
    OrderTimeModel copy = call;
    copy.items = std::move(lines);
    out << std::move(copy);
  }
  return out;
}

}  // namespace finish_view_util_detail

// A combo line itself is never returned; only its waiting children take its place, in their own
// order.
QList<LineItemModel> FinishViewUtil::waitingLines(const OrderTimeModel& orderTime) {
  QList<LineItemModel> out;
  for (const LineItemModel& line : orderTime.items) {
    if (line.comboItems.isEmpty()) {
      if (finish_view_util_detail::waits(line)) out << line;
      continue;
    }
    for (const LineItemModel& part : line.comboItems)
      if (finish_view_util_detail::waits(part)) out << part;
  }
  return out;
}

QList<OrderTimeModel> FinishViewUtil::shownOrderCalls(const QList<OrderTimeModel>& orderTimes,
                                                      const QString& location, const QList<qint64>& keepIds) {
  QList<OrderTimeModel> shown = orderTimes;
  // Unless the filter is kFinishFilterAll, only lines whose printer name equals the location stay.
  if (location != kFinishFilterAll)
    shown = finish_view_util_detail::filterLines(
        shown, [&](const LineItemModel& line) { return line.printer.name == location; });
  // Lines whose id is in keepIds are taken out; the ids go into a set so that each test is a
  // single lookup.
  if (!keepIds.isEmpty()) {
    const QSet<qint64> kept(keepIds.cbegin(), keepIds.cend());
    shown = finish_view_util_detail::filterLines(shown,
                                                 [&](const LineItemModel& line) { return !kept.contains(line.id); });
  }
  return shown;
}

QList<FinishTableBox> FinishViewUtil::tableBoxes(const QList<OrderTimeModel>& shown) {
  QList<FinishTableBox> boxes;
  for (const TableModel& table : OrderTimeUtil::getDataViewByTable(shown)) {
    FinishTableBox box;
    box.table = table;
    // A call without waiting lines gets no section. box.lines joins the sections' lines in the
    // same order as the sections.
    for (const OrderTimeModel& call : table.orderTimes.value_or(QList<OrderTimeModel>())) {
      QList<LineItemModel> lines = waitingLines(call);
      if (lines.isEmpty()) continue;
      box.lines << lines;
      box.sections << FinishTableBox::Section{call, std::move(lines)};
    }
    // A table with no waiting line in any of its calls gets no box.
    if (!box.lines.isEmpty()) boxes << std::move(box);
  }
  return boxes;
}

QList<KitchenWaitingGroup> FinishViewUtil::kitchenWaitingGroups(const QList<OrderTimeModel>& orderTimes,
                                                                const QList<KitchenDoneDataModel>& records) {
  QHash<qint64, qint64> needs;
  // Only the first merged line of each dish sets its need, and a missing quantityJoin counts as 0.
  for (const LineItemModel& merged : OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, orderTimes).second)
    if (!needs.contains(merged.itemId)) needs.insert(merged.itemId, merged.quantityJoin.value_or(0));
  QList<KitchenWaitingGroup> groups;
  QHash<qint64, qsizetype> at;
  // at maps each dish id to its group's index, so groups keep the order in which their dishes
  // first appear and records keep the order of the answer.
  for (const KitchenDoneDataModel& record : records) {
    auto it = at.find(record.menuItemId);
    if (it == at.end()) {
      KitchenWaitingGroup group;
      group.menuItemId = record.menuItemId;
      const auto need = needs.find(record.menuItemId);
      group.hasWaitingLine = need != needs.end();
      group.need = group.hasWaitingLine ? *need : 0;
      it = at.insert(record.menuItemId, groups.size());
      groups << group;
    }
    groups[*it].records << record;
  }
  return groups;
}

QList<KitchenDoneDataModel> FinishViewUtil::surplusRecords(const QList<KitchenWaitingGroup>& groups) {
  QList<KitchenDoneDataModel> out;
  for (const KitchenWaitingGroup& group : groups) {
    if (!group.hasWaitingLine) {
      out << group.records;
      continue;
    }
    // A group whose surplus is below 1 gives nothing; when surplus() gives 2, the two oldest
    // records are taken.
    const qint64 n = group.surplus();
    if (n < 1) continue;
    // The oldest portions are the surplus.
    QList<KitchenDoneDataModel> oldestFirst = group.records;
    // With stable_sort, records that share a time keep the order of the answer.
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(), [](const auto& a, const auto& b) {
      return a.time.microsecondsSinceEpoch() < b.time.microsecondsSinceEpoch();
    });
    out << oldestFirst.first(n);
  }
  return out;
}

qint64 FinishViewUtil::ageMinutes(const DateTime& time, const DateTime& reference) {
  constexpr qint64 kMicrosecondsPerMinute = 60'000'000;
  // The division truncates toward zero before the sign is dropped, e.g. 150 seconds either way
  // gives 2.
  return std::llabs((time.microsecondsSinceEpoch() - reference.microsecondsSinceEpoch()) / kMicrosecondsPerMinute);
}

QString FinishViewUtil::decimal(qint64 number) {
  // The US English locale groups thousands with commas, e.g. 1234567 gives "1,234,567"; the locale
  // is built once on the first call.
  static const QLocale english(QLocale::English, QLocale::UnitedStates);
  return english.toString(number);
}

}  // namespace qzx
