/*
 * Defines the two fixed status sets that order-time requests use, and maps a line status to its
 * icon asset path.
 */
#include "configs/item_status.h"

namespace qzx {

// The finish set adds cooked and checked lines. The cooking set instead keeps returned lines and
// leaves out cooked and checked.
const OrderTimeParam ItemStatus::otParamFinish{
    {LineStatus::newOrder, LineStatus::sentToKitchen, LineStatus::cooking, LineStatus::cooked, LineStatus::checked}};
const OrderTimeParam ItemStatus::otParamCooking{
    {LineStatus::newOrder, LineStatus::sentToKitchen, LineStatus::cooking, LineStatus::returned}};

QString ItemStatus::getImageByStatus(qint64 status) {
  switch (status) {
    case LineStatus::newOrder: return QStringLiteral("assets/icons/new_order.png");
    case LineStatus::sentToKitchen: return QStringLiteral("assets/icons/sent_to_kitchen.png");
    case LineStatus::cooking: return QStringLiteral("assets/icons/cooking.png");
    case LineStatus::cooked: return QStringLiteral("assets/icons/cook_done.png");
    // Any status not matched above, including returned and unknown values, gets the checked icon.
    default: return QStringLiteral("assets/icons/cook_checked.png");
  }
}

}  // namespace qzx
