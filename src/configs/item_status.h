#pragma once

#include "models/order_time_model.h"

#include <QString>

namespace qzx {

class ItemStatus {
 public:
  // Statuses of the overview and return data set, and of the kitchen data set.
  static const OrderTimeParam otParamFinish;
  static const OrderTimeParam otParamCooking;

  // The status icon asset of a line status.
  static QString getImageByStatus(qint64 status);
};

}  // namespace qzx
