#pragma once

// A literal, unoptimised transcription of the order-call reshaping and its views, kept only to
// check the application's indexed version against it and to measure the gain.

#include "configs/enums.h"
#include "cores/network/responses/responses.h"

#include <QList>

#include <utility>

namespace qzx {

namespace ReferenceOrderTimeUtil {

// What the attachment scan met, so tests can tell that their random answers reach the rare paths.
struct ScanStats {
  int attachments = 0;         // matches in all
  int reattachments = 0;       // matches that had already been marked ignore by an earlier scan
  int selfAttachments = 0;     // a status-1 line matching itself at its own position
  int duplicatesSkipped = 0;   // lines skipped only because they equal the scanning line
};

// Cancel requests attached by scanning the whole pool for every status-1 line.
OrderTimeResponse compressDataAPI(const OrderTimeResponse& response, ScanStats* stats = nullptr);
// Each dish looked up in the merged list by a linear search.
std::pair<QList<QList<LineItemModel>>, QList<LineItemModel>> getDataViewByDish(DataByDishKey key,
                                                                                const QList<OrderTimeModel>& orderTimes);
// Each table looked up in the table list by a linear search.
QList<TableModel> getDataViewByTable(const QList<OrderTimeModel>& orderTimes);
QList<TableModel> getRequestCancelByTable(const QList<OrderTimeModel>& orderTimes);

}  // namespace ReferenceOrderTimeUtil

}  // namespace qzx
