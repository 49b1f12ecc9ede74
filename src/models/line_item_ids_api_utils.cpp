#include "models/line_item_ids_api_utils.h"

#include <QSet>

namespace qzx {

LineItemIdMap::LineItemIdMap(std::initializer_list<QPair<QString, QString>> entries) {
  for (const auto& [key, value] : entries) set(key, value);
}

void LineItemIdMap::set(const QString& key, const QString& value) {
  const auto it = positions_.constFind(key);
  if (it != positions_.cend()) {
    entries_[*it].second = value;
    return;
  }
  positions_.insert(key, entries_.size());
  entries_.append({key, value});
}

std::optional<QString> LineItemIdMap::value(const QString& key) const {
  const auto it = positions_.constFind(key);
  if (it == positions_.cend()) return std::nullopt;
  return entries_[*it].second;
}

Json LineItemIdMap::toJson() const {
  // The keys are distinct already, so they are appended as they stand: the object's own insertion
  // searches every key before it, which makes a map of thousands of lines quadratic.
  Json out = Json::object();
  auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  members.reserve(static_cast<std::size_t>(entries_.size()));
  for (const auto& [key, value] : entries_) members.emplace_back(key.toStdString(), Json(value.toStdString()));
  return out;
}

namespace {

bool isJsonBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads the list texts the status update writes ("[]", "[31, 32]") without a JSON document:
// the ids as written. Answers false for anything else (text elements, signs, exponents, leading
// zeros, numbers too long for 64 bits, other JSON, no JSON), which goes to the JSON reader, so
// the outcome is the reader's in every case.
bool readPlainIdList(const QString& text, QStringList& ids) {
  const QChar* p = text.constData();
  const QChar* const end = p + text.size();
  const auto skipBlanks = [&] {
    while (p != end && isJsonBlank(*p)) ++p;
  };
  const qsizetype before = ids.size();
  const auto refuse = [&] {
    ids.resize(before);
    return false;
  };
  skipBlanks();
  if (p == end || *p != QLatin1Char('[')) return refuse();
  ++p;
  skipBlanks();
  if (p != end && *p == QLatin1Char(']')) {
    ++p;
  } else {
    for (;;) {
      const QChar* const start = p;
      while (p != end && p->unicode() >= '0' && p->unicode() <= '9') ++p;
      const qsizetype digits = p - start;
      // 18 digits always fit a signed 64-bit integer, whose text the JSON writer gives back as is.
      if (digits == 0 || digits > 18 || (digits > 1 && *start == QLatin1Char('0'))) return refuse();
      ids << QString(start, digits);
      skipBlanks();
      if (p == end) return refuse();
      if (*p == QLatin1Char(']')) {
        ++p;
        break;
      }
      if (*p != QLatin1Char(',')) return refuse();
      ++p;
      skipBlanks();
    }
  }
  skipBlanks();
  return p == end || refuse();
}

}  // namespace

QStringList LineItemIdsApiUtils::_getIdByMap(const LineItemIdMap& map) {
  QStringList ids;
  ids.reserve(map.size());
  for (const auto& [key, value] : map.entries()) {
    if (value == QLatin1String("[]")) {  // a plain line, by far the most common entry
      ids << key;
      continue;
    }
    const qsizetype before = ids.size();
    if (readPlainIdList(value, ids)) {
      if (ids.size() == before) ids << key;  // an empty list written with blanks
      continue;
    }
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
