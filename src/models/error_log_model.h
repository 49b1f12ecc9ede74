#pragma once

// Diagnostic records: built by the server operations, printers, the real-time channel and the
// return actions, and handed to a sink that keeps nothing.

#include "models/record/record.h"
#include "models/user_model.h"

namespace qzx {

struct ErrorLogModel {
  QString action;
  std::optional<UserModel> waiter;
  std::optional<QString> ipConfig;
  std::optional<QString> ipNetwork;
  std::optional<QString> wifiName;
  std::optional<QString> errorMessage;
  std::optional<DateTime> createAt;  // the local time a failure was caught
  std::optional<Json> orderTime;     // never filled
  std::optional<QString> api;
  std::optional<Json> request;
  std::optional<Json> response;
  std::optional<Json> modelInterface;
  std::optional<QString> appVersion;
  std::optional<qint64> deviceId;
  std::optional<qint64> waiterId;

  QZX_RECORD(ErrorLogModel,
             QZX_REQUIRED("action", action),
             QZX_FIELD("waiter", waiter),
             QZX_FIELD("ip_config", ipConfig),
             QZX_FIELD("ip_network", ipNetwork),
             QZX_FIELD("wifi_name", wifiName),
             QZX_FIELD("error_message", errorMessage),
             QZX_FIELD("create_at", createAt),
             QZX_FIELD("order_time", orderTime),
             QZX_FIELD("api", api),
             QZX_FIELD("request", request),
             QZX_FIELD("response", response),
             QZX_FIELD("model_interface", modelInterface),
             QZX_FIELD("app_version", appVersion),
             QZX_FIELD("device_id", deviceId),
             QZX_FIELD("waiter_id", waiterId))
};

// A small remote-configuration payload; never received.
struct DataRemoteModel {
  std::optional<QString> type;
  std::optional<QString> styleId;
  std::optional<QString> ipConfig;
  std::optional<QString> enableOrderOnline;

  QZX_RECORD(DataRemoteModel,
             QZX_FIELD("type", type),
             QZX_FIELD("style_id", styleId),
             QZX_FIELD("ip_config", ipConfig),
             QZX_FIELD("enable_order_online", enableOrderOnline))
};

// An entry of the configuration screen's restaurant list, which never receives one.
struct RestaurantConfigModel {
  std::optional<QString> name;
  std::optional<QString> ipConfig;

  QZX_RECORD(RestaurantConfigModel,
             QZX_FIELD("name", name),
             QZX_FIELD("ip_config", ipConfig))
};

}  // namespace qzx
