/*
 * Hands out the one function-local AppConfig, built on first call.
 */
#include "configs/app_config.h"

namespace qzx {

AppConfig& AppConfig::instance() {
  static AppConfig config;
  return config;
}

}  // namespace qzx
