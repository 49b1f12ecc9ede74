#pragma once

#include "models/order_time_model.h"
#include "models/line_item_ids_api_utils.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace qzx {

// What a status update sent and what the server answered.
struct UpdateStatusResult {
  LineItemIdMap dataMap;  // the "line_item_ids" that were sent
  QString requestBody;    // the whole request body as JSON text
  Json responseBody;      // [status code, body text]
};

class LineItemRepository {
 public:
  virtual ~LineItemRepository() = default;
  // Sets the lines to the status; a location names the kitchen that takes them.
  virtual QCoro::Task<UpdateStatusResult> updateStatus(QList<LineItemModel> lines, qint64 status,
                                                       std::optional<qint64> locationId = std::nullopt) = 0;
  // Accepts (true) or refuses (false) the cancel request that the line carries.
  virtual QCoro::Task<> confirmCancel(qint64 id, bool confirm) = 0;

  // The "line_item_ids" map for the lines: a plain line's id -> "[]", a combo's id -> its parts' ids.
  static LineItemIdMap buildIdMap(const QList<LineItemModel>& lines);
  // The request body of a status update, keys in the order the server expects.
  static Json buildUpdateStatusBody(const QList<LineItemModel>& lines, const LineItemIdMap& idMap, qint64 status,
                                    std::optional<qint64> locationId);
};

class LineItemRepositoryImpl : public LineItemRepository {
 public:
  QCoro::Task<UpdateStatusResult> updateStatus(QList<LineItemModel> lines, qint64 status,
                                               std::optional<qint64> locationId = std::nullopt) override;
  QCoro::Task<> confirmCancel(qint64 id, bool confirm) override;
};

}  // namespace qzx
