#pragma once

#include "cores/network/responses/responses.h"

#include <qcoro/qcorotask.h>

namespace qzx {

class OrderTimeRepository {
 public:
  virtual ~OrderTimeRepository() = default;
  // The restaurant's order calls with lines of the given statuses.
  virtual QCoro::Task<OrderTimeResponse> getData(QList<qint64> status) = 0;
};

class OrderTimeRepositoryImpl : public OrderTimeRepository {
 public:
  QCoro::Task<OrderTimeResponse> getData(QList<qint64> status) override;
};

}  // namespace qzx
