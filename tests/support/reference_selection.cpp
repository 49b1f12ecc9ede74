/*
 * Plain-list selection logic for the dashboard and finish states, the status update id map and its
 * readback. Each state function copies the state it is given and returns the changed copy. The
 * by-table and by-list forms apply the single-line forms in a loop, so the answer is the state
 * after the last line. buildIdMap groups line ids under their parentId as list text, getIdByMap
 * parses that text back into ids, and consistencyLineItemData keeps the lines whose id is named.
 * onOrderData drops selections that have left the finish view and rebuilds the filter lists.
 */
#include "support/reference_selection.h"

#include "models/record/json_value.h"
#include "utils/order_time_util.h"

#include <QSet>

namespace qzx {

namespace ReferenceSelection {

namespace {

QList<qint64> referenceIdsOf(const QList<LineItemModel>& lines) {
  QList<qint64> ids;
  for (const auto& line : lines) ids << line.id;
  return ids;
}

// The first entry with this key is overwritten in place, keeping its position; a new key goes to
// the end, so entries keep first-insertion order.
void setEntry(IdMapEntries& entries, const QString& key, const QString& value) {
  for (auto& entry : entries) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  entries.append({key, value});
}

// E.g. ids 3 and 7 give "[3, 7]", and no ids give "[]", text that getIdByMap parses as a JSON
// array.
QString referenceListText(const QList<qint64>& values) {
  QStringList parts;
  for (const qint64 v : values) parts << QString::number(v);
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Removes at most one record per line, the first whose forLineItemId is the line's id; a line with
// no record is skipped.
void removeRecordsOfLines(QList<KitchenDoneModel>& records, const QList<LineItemModel>& lines) {
  for (const auto& line : lines) {
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const KitchenDoneModel& r) { return r.forLineItemId == line.id; });
    if (it != records.end()) records.erase(it);
  }
}

// How much of a dish's stock the current selection already uses, as the sum of quantityFinal.
qint64 referenceTakenOf(qint64 dishId, const QList<LineItemModel>& selected) {
  qint64 taken = 0;
  for (const auto& line : selected)
    if (line.itemId == dishId) taken += line.quantityFinal();
  return taken;
}

// The pointer points into the list passed in and is valid only while that list lives; null when
// the dish has no entry.
const KitchenDoneModel* referenceStockEntry(qint64 dishId, const QList<KitchenDoneModel>& stock) {
  for (const auto& entry : stock)
    if (entry.menuItemId == dishId) return &entry;
  return nullptr;
}

// Membership uses LineItemModel equality, not the id.
bool anySelected(const FinishState& s, const QList<LineItemModel>& lines) {
  return std::any_of(lines.cbegin(), lines.cend(),
                     [&](const LineItemModel& l) { return s.lineItemSelects.contains(l); });
}

// forLineItemId links the record back to its line, which is how removeRecordsOfLines finds it.
KitchenDoneModel referenceSelectionRecord(const LineItemModel& line) {
  KitchenDoneModel record;
  record.menuItemId = line.itemId;
  record.name = line.name;
  record.quantity = line.quantityFinal();
  record.forLineItemId = line.id;
  return record;
}

}  // namespace

// ---- Overview holder ------------------------------------------------------------------------

DashboardState updateItemSelectByOnly(const DashboardState& current, const LineItemModel& line) {
  DashboardState s = current;
  QList<LineItemModel>& items = s.itemSelecting;
  // A combo toggles as a unit. If any child id is selected, every selected item whose parentId is
  // the combo's id is removed. Otherwise only its status-1 children are added, so a combo with
  // none adds nothing.
  if (!line.comboItems.isEmpty()) {
    QSet<qint64> selectedIds;
    for (const auto& item : items) selectedIds.insert(item.id);
    const bool anyChildSelected =
        std::any_of(line.comboItems.cbegin(), line.comboItems.cend(),
                    [&](const LineItemModel& child) { return selectedIds.contains(child.id); });
    if (anyChildSelected) {
      items.removeIf([&](const LineItemModel& item) { return item.parentId == line.id; });
    } else {
      for (const auto& child : line.comboItems)
        if (child.status == 1) items.append(child);
    }
  } else if (const qsizetype at = items.indexOf(line); at >= 0) {
    // A plain line toggles by equality: the first equal entry is removed, otherwise the line is
    // appended.
    items.removeAt(at);
  } else {
    items.append(line);
  }
  // Every toggle clears the dish mark, including the combo's own itemId.
  s.dishIdsSelected.removeAll(line.itemId);
  return s;
}

// A line listed twice is toggled back.
DashboardState updateItemSelectByTable(const DashboardState& current, const QList<LineItemModel>& lines) {
  DashboardState s = current;
  for (const auto& line : lines) s = updateItemSelectByOnly(s, line);
  return s;
}

DashboardState updateItemSelectByDish(const DashboardState& current, qint64 dishId, const QList<LineItemModel>& lines) {
  DashboardState s = current;
  QList<LineItemModel>& items = s.itemSelecting;
  const QList<qint64> givenIds = referenceIdsOf(lines);
  items.removeIf([&](const LineItemModel& item) { return givenIds.contains(item.id); });
  if (s.dishIdsSelected.contains(dishId)) {
    items.removeIf([&](const LineItemModel& item) { return item.itemId == dishId; });
    s.dishIdsSelected.removeAll(dishId);
  } else {
    items.append(lines);
    s.dishIdsSelected.append(dishId);
  }
  return s;
}

DashboardState checkPrintOnly(const DashboardState& current, const LineItemModel& line) {
  DashboardState s = current;
  s.itemSelecting.removeOne(line);
  return s;
}

// ---- Status update id map -------------------------------------------------------------------

IdMapEntries buildIdMap(const QList<LineItemModel>& lines) {
  // groupKeys and groupIds stay index-aligned; lines sharing a parentId, or sharing none, form one
  // group in first-seen order.
  QList<std::optional<qint64>> groupKeys;
  QList<QList<qint64>> groupIds;
  for (const auto& line : lines) {
    const qsizetype at = groupKeys.indexOf(line.parentId);
    if (at < 0) {
      groupKeys.append(line.parentId);
      groupIds.append(QList<qint64>{line.id});
    } else {
      groupIds[at].append(line.id);
    }
  }
  IdMapEntries map;
  for (qsizetype g = 0; g < groupKeys.size(); ++g) {
    if (!groupKeys[g]) {
      for (const qint64 id : groupIds[g]) setEntry(map, QString::number(id), QStringLiteral("[]"));
    } else {
      setEntry(map, QString::number(*groupKeys[g]), referenceListText(groupIds[g]));
    }
  }
  return map;
}

QStringList getIdByMap(const IdMapEntries& entries) {
  QStringList ids;
  for (const auto& [key, value] : entries) {
    const Json list = rec::parseJson(value);
    // A value that is not a JSON array goes to throwTypeError.
    if (!list.is_array()) rec::throwTypeError(list, "List<dynamic>");
    // An empty list names its key; a non-empty list names only its elements, strings by their text
    // and other values by their JSON text.
    if (list.empty()) {
      ids << key;
      continue;
    }
    for (const auto& element : list)
      ids << (element.is_string() ? QString::fromStdString(element.get<std::string>()) : rec::dumpJson(element));
  }
  return ids;
}

QList<LineItemModel> consistencyLineItemData(const QList<LineItemModel>& lines, const IdMapEntries& entries) {
  const QStringList named = getIdByMap(entries);
  // Lines keep their own order, and ids are compared as decimal text.
  const QSet<QString> ids(named.begin(), named.end());
  QList<LineItemModel> kept;
  for (const auto& line : lines)
    if (ids.contains(QString::number(line.id))) kept.append(line);
  return kept;
}

// ---- Return holder --------------------------------------------------------------------------

FinishState onSelectLineItem(const FinishState& current, const LineItemModel& line, bool fromSelectList) {
  FinishState s = current;
  // Only a direct call resets the event.
  if (!fromSelectList) s.event = FinishEvent::normal;
  QList<LineItemModel> one;
  one << line;
  // Toggle by equality: a selected line leaves with its record, otherwise it joins with a new
  // record.
  const bool selected = anySelected(s, one);
  FinishState next = s;
  if (selected) {
    next.lineItemSelects.removeOne(line);
    removeRecordsOfLines(next.kitchenDones, one);
  } else {
    next.lineItemSelects.append(line);
    next.kitchenDones.append(referenceSelectionRecord(line));
  }
  return next;
}

FinishState onSelectLineItemByList(const FinishState& current, const QList<LineItemModel>& lines,
                                   const QList<KitchenDoneModel>& kitchenStock) {
  FinishState s = current;
  s.event = FinishEvent::normal;
  // If any given line is selected, the whole list is unselected by id along with the records
  // linked to those ids, and nothing is selected in that call.
  if (anySelected(s, lines)) {
    const QList<qint64> ids = referenceIdsOf(lines);
    FinishState next = s;
    next.lineItemSelects.removeIf([&](const LineItemModel& l) { return ids.contains(l.id); });
    next.kitchenDones.removeIf(
        [&](const KitchenDoneModel& r) { return r.forLineItemId && ids.contains(*r.forLineItemId); });
    return next;
  }
  // Otherwise a line is selected only when its dish has stock, and stock minus what the selection
  // already takes covers the line. E.g. stock 5 with 3 taken skips a line of 3 but takes one of 2.
  // taken is recomputed after each selection.
  for (const auto& line : lines) {
    const KitchenDoneModel* entry = referenceStockEntry(line.itemId, kitchenStock);
    if (!entry) continue;
    const qint64 taken = referenceTakenOf(line.itemId, s.lineItemSelects);
    if (entry->quantity - taken >= line.quantityFinal()) s = onSelectLineItem(s, line, true);
  }
  return s;
}

FinishState onOrderData(const FinishState& current, const OrderTimeResponse& data) {
  FinishState s = current;
  s.isShowLoadingData = false;
  s.keepIdItemFinish.clear();
  QList<QString> locations{kFinishFilterAll};
  QList<QString> categories{kFinishFilterAll};
  QList<LineItemModel> waiting;
  // The waiting lines are the finish view's source lines, flattened across all dishes.
  for (const auto& lines : OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, data.orderTimes).first)
    waiting.append(lines);
  for (const auto& line : waiting) {
    // Both filter lists start with kFinishFilterAll and gain names in first-seen order, skipping
    // invalid printers and empty categories.
    if (line.printer.isValid() && !locations.contains(line.printer.name)) locations << line.printer.name;
    if (!line.categoryName.isEmpty() && !categories.contains(line.categoryName)) categories << line.categoryName;
  }
  // Selections no longer among the waiting lines, compared by equality, are dropped together with
  // their records.
  QList<LineItemModel> gone;
  for (const auto& selected : s.lineItemSelects)
    if (!waiting.contains(selected)) gone << selected;
  for (const auto& line : gone) s.lineItemSelects.removeOne(line);
  removeRecordsOfLines(s.kitchenDones, gone);
  // A printer filter that has vanished falls back to all.
  if (!locations.contains(s.filterPrinterLocation)) s.filterPrinterLocation = kFinishFilterAll;
  s.printerLocations = locations;
  s.categories = categories;
  return s;
}

}  // namespace ReferenceSelection

}  // namespace qzx
