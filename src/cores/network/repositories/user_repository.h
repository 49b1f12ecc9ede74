#pragma once

#include "cores/network/responses/responses.h"

#include <qcoro/qcorotask.h>

namespace qzx {

class UserRepository {
 public:
  virtual ~UserRepository() = default;
  // Signs in with the account name, password and role (8 kitchen, 9 bar).
  virtual QCoro::Task<LoginResponse> login(QString email, QString password, qint64 role) = 0;

  // The fields of the expected login answer, for diagnostic records.
  static QString modelInterface();
};

class UserRepositoryImpl : public UserRepository {
 public:
  QCoro::Task<LoginResponse> login(QString email, QString password, qint64 role) override;
};

}  // namespace qzx
