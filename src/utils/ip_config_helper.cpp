/*
 * Gives one shared helper whose getIP reads the stored API address at each call and keeps only its
 * host.
 */
#include "utils/ip_config_helper.h"

#include "cores/storage/local_storage.h"

namespace qzx {

IPConfigHelper& IPConfigHelper::instance() {
  static IPConfigHelper helper;
  return helper;
}

QString IPConfigHelper::getIP() const { return hostOf(LocalStorage::getApiUrl()); }

QString IPConfigHelper::hostOf(const QString& address) {
  const qsizetype scheme = address.indexOf(QLatin1String("://"));
  const QString rest = scheme < 0 ? address : address.mid(scheme + 3);
  if (const qsizetype colon = rest.indexOf(QLatin1Char(':')); colon >= 0) return rest.left(colon);
  if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) return rest.left(slash);
  return rest;
}

}  // namespace qzx
