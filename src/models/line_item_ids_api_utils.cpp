#include "models/line_item_ids_api_utils.h"

#include <QSet>

namespace qzx {

LineItemIdMap::LineItemIdMap(std::initializer_list<QPair<QString, QString>> entries) {
  for (const auto& [key, value] : entries) set(key, value);
}

void LineItemIdMap::set(const QString& key, const QString& value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  entries_.append({key, value});
}

std::optional<QString> LineItemIdMap::value(const QString& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return entry.second;
  return std::nullopt;
}

Json LineItemIdMap::toJson() const {
  Json out = Json::object();
  for (const auto& [key, value] : entries_) out[key.toStdString()] = value.toStdString();
  return out;
}

QStringList LineItemIdsApiUtils::_getIdByMap(const LineItemIdMap& map) {
  QStringList ids;
  for (const auto& [key, value] : map.entries()) {
    const Json list = rec::parseJson(value);
    if (!list.is_array()) rec::throwTypeError(list, "List<dynamic>");
    if (list.empty()) {
      ids << key;
      continue;
    }
    for (const auto& element : list)
      ids << (element.is_string() ? QString::fromStdString(element.get<std::string>()) : rec::dumpJson(element));
  }
  return ids;
}

QList<LineItemModel> LineItemIdsApiUtils::consistencyLineItemData(const QList<LineItemModel>& lines,
                                                                  const LineItemIdMap& map) {
  const QStringList named = _getIdByMap(map);
  const QSet<QString> ids(named.begin(), named.end());
  QList<LineItemModel> kept;
  for (const auto& line : lines)
    if (ids.contains(QString::number(line.id))) kept.append(line);
  return kept;
}

}  // namespace qzx
