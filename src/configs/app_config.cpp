#include "configs/app_config.h"

AppConfig& AppConfig::instance() {
  static AppConfig config;
  return config;
}

#include "cores/network/http_call_recorder.h"
#include "cores/storage/local_storage.h"

QString AppConfig::securityCode() const { return LocalStorage::getSecurityCode(); }

HttpCallRecorder& AppConfig::recorder() {
  static HttpCallRecorder calls;
  return calls;
}
