#pragma once

// Literal, unoptimised transcriptions of the selection code of the overview and return state
// holders, of the status update's id map and of the print jobs' grouping, as they were before
// they were indexed. Kept only to check the application's versions against them on random data
// and to measure the gain. Each step copies the state it changes, as the holders did.

#include "cores/network/responses/responses.h"
#include "features/pages/dashboard/dashboard_state.h"
#include "features/pages/finish/finish_state.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace qzx {

namespace ReferenceSelection {

// ---- Overview holder: each operation answers the state it publishes last.
DashboardState updateItemSelectByOnly(const DashboardState& current, const LineItemModel& line);
// One state published per line, as the holder did; the last one is answered.
DashboardState updateItemSelectByTable(const DashboardState& current, const QList<LineItemModel>& lines);
DashboardState updateItemSelectByDish(const DashboardState& current, qint64 dishId, const QList<LineItemModel>& lines);
DashboardState checkPrintOnly(const DashboardState& current, const LineItemModel& line);

// ---- Status update id map: entries in map order, a key set again replaced in place.
using IdMapEntries = QList<QPair<QString, QString>>;
IdMapEntries buildIdMap(const QList<LineItemModel>& lines);
// Every value parsed as JSON text; throws where the application must throw.
QStringList getIdByMap(const IdMapEntries& entries);
QList<LineItemModel> consistencyLineItemData(const QList<LineItemModel>& lines, const IdMapEntries& entries);

// ---- Print jobs: positions grouped by a key, each group found by a linear search.
template <class Key, class KeyOf>
QList<std::pair<Key, QList<qsizetype>>> groupBy(const QList<LineItemModel>& lines, KeyOf keyOf) {
  QList<std::pair<Key, QList<qsizetype>>> groups;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const Key key = keyOf(lines[i]);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
    if (it == groups.end())
      groups.append({key, {i}});
    else
      it->second.append(i);
  }
  return groups;
}

// ---- Return holder: each operation answers the state it publishes last. A failure of the list
// selection is not modelled: the records cannot make these steps fail.
FinishState onSelectLineItem(const FinishState& current, const LineItemModel& line, bool fromSelectList = false);
// One state published per selected line, as the holder did; the last one is answered.
FinishState onSelectLineItemByList(const FinishState& current, const QList<LineItemModel>& lines,
                                   const QList<KitchenDoneModel>& kitchenStock);
// What a data value of the order data set makes of the state.
FinishState onOrderData(const FinishState& current, const OrderTimeResponse& data);

}  // namespace ReferenceSelection

}  // namespace qzx
