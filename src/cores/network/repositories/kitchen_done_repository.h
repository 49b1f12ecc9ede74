#pragma once

#include "cores/network/responses/responses.h"

#include <qcoro/qcorotask.h>

namespace qzx {

class KitchenDoneRepository {
 public:
  virtual ~KitchenDoneRepository() = default;
  // Cancels the kitchen-done records with these ids.
  virtual QCoro::Task<CommonResponse> cancel(QList<qint64> ids) = 0;
};

class KitchenDoneRepositoryImpl : public KitchenDoneRepository {
 public:
  QCoro::Task<CommonResponse> cancel(QList<qint64> ids) override;
};

}  // namespace qzx
