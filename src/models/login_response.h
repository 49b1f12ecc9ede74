#pragma once

#include "models/user_model.h"

namespace qzx {

// Answer of the login, stored whole under "data_login". The text form leaves the token out.
struct LoginResponse {
  std::optional<qint64> status;
  std::optional<QString> message;
  std::optional<UserModel> data;
  std::optional<QString> token;
  std::optional<RestaurantModel> restaurant;
  std::optional<qint64> waiterId;
  bool manager = false;
  qint64 redisPort = 80;

  QZX_RECORD(LoginResponse,
             QZX_FIELD("status", status),
             QZX_FIELD("message", message),
             QZX_FIELD("data", data),
             QZX_HIDDEN("token", token),
             QZX_FIELD("restaurant", restaurant),
             QZX_FIELD("waiter_id", waiterId),
             QZX_FIELD("manager", manager),
             QZX_FIELD("redis_port", redisPort))
};

}  // namespace qzx
