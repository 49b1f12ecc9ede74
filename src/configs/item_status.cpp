#include "configs/item_status.h"

namespace qzx {

const OrderTimeParam ItemStatus::otParamFinish{{1, 2, 3, 4, 5}};
const OrderTimeParam ItemStatus::otParamCooking{{1, 2, 3, 6}};

QString ItemStatus::getImageByStatus(qint64 status) {
  switch (status) {
    case 1: return QStringLiteral("assets/icons/new_order.png");
    case 2: return QStringLiteral("assets/icons/sent_to_kitchen.png");
    case 3: return QStringLiteral("assets/icons/cooking.png");
    case 4: return QStringLiteral("assets/icons/cook_done.png");
    default: return QStringLiteral("assets/icons/cook_checked.png");
  }
}

}  // namespace qzx
