#pragma once

// The id map that a status update sends: one entry per plain line (its id -> "[]") and one per
// combo (the combo's id -> the list text of its parts' ids, "[31, 32]").

#include "models/order_time_model.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace qzx {

// Text keys to text values in the order first set; setting a key again replaces its value in place.
class LineItemIdMap {
 public:
  LineItemIdMap() = default;
  LineItemIdMap(std::initializer_list<QPair<QString, QString>> entries);

  void set(const QString& key, const QString& value);
  std::optional<QString> value(const QString& key) const;
  const QList<QPair<QString, QString>>& entries() const { return entries_; }
  qsizetype size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.isEmpty(); }

  // A JSON object of text values, in entry order.
  Json toJson() const;

  friend bool operator==(const LineItemIdMap& a, const LineItemIdMap& b) { return a.entries_ == b.entries_; }

 private:
  QList<QPair<QString, QString>> entries_;
  QHash<QString, qsizetype> positions_;  // key -> its entry, so a map of thousands of lines is built in one pass
};

class LineItemIdsApiUtils {
 public:
  // The line ids the map names: the key of an entry whose list is empty, else the list's elements.
  // Throws when a value is not a JSON list.
  static QStringList _getIdByMap(const LineItemIdMap& map);
  // The given lines, in their order, whose id the map names.
  static QList<LineItemModel> consistencyLineItemData(const QList<LineItemModel>& lines, const LineItemIdMap& map);
};

}  // namespace qzx
