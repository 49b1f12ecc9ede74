/*
 * Sends line-item status changes and cancel confirmations. buildIdMap groups the lines' ids by
 * parent, buildUpdateStatusBody turns that map into the request, and updateStatus posts it and
 * returns the map, the sent text and the answer. Both coroutines keep the log-and-rethrow pattern
 * of the other repositories.
 */
#include "cores/network/repositories/line_item_repository.h"

#include "configs/api_config.h"
#include "cores/network/repositories/repository_support.h"
#include "cores/network/responses/responses.h"

#include <QHash>

namespace qzx {

using namespace repository_support;

LineItemIdMap LineItemRepository::buildIdMap(const QList<LineItemModel>& lines) {
  // Groups by parent, in the order each group first occurs; the lines without a parent are one group.
  QList<std::optional<qint64>> groupKeys;
  QList<QList<qint64>> groupIds;
  QHash<qint64, qsizetype> groupOfParent;
  qsizetype plainGroup = -1;
  for (const auto& line : lines) {
    qsizetype at = -1;
    if (!line.parentId) {
      at = plainGroup;
      // This records the index the new group is about to get; at stays -1, so the group is
      // appended below.
      if (at < 0) plainGroup = groupKeys.size();
    } else if (const auto it = groupOfParent.constFind(*line.parentId); it != groupOfParent.cend()) {
      at = *it;
    } else {
      // The same holds here: the index is taken before the append, so the group's later lines find
      // it.
      groupOfParent.insert(*line.parentId, groupKeys.size());
    }
    if (at < 0) {
      groupKeys.append(line.parentId);
      groupIds.append(QList<qint64>{line.id});
    } else {
      groupIds[at].append(line.id);
    }
  }
  LineItemIdMap map;
  for (qsizetype g = 0; g < groupKeys.size(); ++g) {
    if (!groupKeys[g]) {
      // Each parentless line becomes its own key with an empty list, instead of being listed under
      // a parent.
      for (const qint64 id : groupIds[g]) map.set(QString::number(id), QStringLiteral("[]"));
    } else {
      map.set(QString::number(*groupKeys[g]), listText(groupIds[g]));
    }
  }
  return map;
}

Json LineItemRepository::buildUpdateStatusBody(const QList<LineItemModel>& lines, const LineItemIdMap& idMap,
                                                qint64 status, std::optional<qint64> locationId) {
  Json body = Json::object();
  body["line_item_ids"] = idMap.toJson();
  body["status"] = status;
  // Only the returned status adds "kitchens": one menu item and final quantity for each line that
  // consistencyLineItemData yields.
  if (status == LineStatus::returned) {
    Json kitchens = Json::array();
    for (const auto& line : LineItemIdsApiUtils::consistencyLineItemData(lines, idMap))
      kitchens.push_back(Json{{"menu_item_id", line.itemId}, {"quantity", line.quantityFinal()}});
    body["kitchens"] = std::move(kitchens);
  }
  // "location_id" is always present and is null when no location is given.
  body["location_id"] = locationId ? Json(*locationId) : Json(nullptr);
  return body;
}

QCoro::Task<UpdateStatusResult> LineItemRepositoryImpl::updateStatus(QList<LineItemModel> lines, qint64 status,
                                                                     std::optional<qint64> locationId) {
  ErrorLogModel log = startLog(QStringLiteral("updateStatus"));
  std::optional<HttpResponse> answer;
  try {
    const QString api = ApiConfig::updateStatusItem;
    log.api = api;
    log.modelInterface = Json(CommonResponse::getModelInterface().toStdString());
    // The map is built once, so the result hands back the same map that went into the request.
    const LineItemIdMap idMap = buildIdMap(lines);
    const QString requestBody = rec::dumpJson(buildUpdateStatusBody(lines, idMap, status, locationId));
    answer = co_await restClient().post(api, requestBody);
    const HttpResponse& response = *answer;
    log.request = Json(requestBody.toStdString());
    requireOk(response);
    // Read only to check the answer's shape: "data" must be a text.
    readBody<UpdateStatusItemResponse>(response);
    co_return UpdateStatusResult{idMap, requestBody, responseValue(response)};
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

// Nothing is returned; passing requireOk is the whole success.
QCoro::Task<> LineItemRepositoryImpl::confirmCancel(qint64 id, bool confirm) {
  ErrorLogModel log = startLog(QStringLiteral("confirmCancel"));
  std::optional<HttpResponse> answer;
  try {
    const QString api = ApiConfig::confirmCancelLineItem;
    log.api = api;
    log.modelInterface = Json(CommonResponse::getModelInterface().toStdString());
    Json body = Json::object();
    body["cancel_line_item_id"] = id;
    body["confirm"] = confirm;
    const QString requestBody = rec::dumpJson(body);
    answer = co_await restClient().post(api, requestBody);
    const HttpResponse& response = *answer;
    log.request = Json(requestBody.toStdString());
    requireOk(response);  // the body is not read
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

}  // namespace qzx
