#include "configs/app_config.h"

AppConfig& AppConfig::instance() {
  static AppConfig config;
  return config;
}

#include "cores/storage/local_storage.h"

QString AppConfig::securityCode() const { return LocalStorage::getSecurityCode(); }
