/*
 * Holds the server's endpoint addresses as shared static strings. changeApi rebuilds every one
 * from a new base by appending a fixed path under /v1, so all endpoints always follow the same
 * base.
 */
#include "configs/api_config.h"

namespace qzx {

QString ApiConfig::baseUrl;
QString ApiConfig::login;
QString ApiConfig::orderTime;
QString ApiConfig::updateStatusItem;
QString ApiConfig::confirmCancelLineItem;
QString ApiConfig::printerMain;
QString ApiConfig::printerLocation;
QString ApiConfig::cancelKitchenDone;
QString ApiConfig::makeWaiterRestaurantCategory;
QString ApiConfig::makeMenuSearch;
QString ApiConfig::updateOutOfStock;

void ApiConfig::changeApi(const QString& base) {
  // The base is taken as it stands: no slash added or removed.
  baseUrl = base;
  // Plain concatenation: a base ending in a slash yields a double slash before v1. A base with a
  // path keeps that path in front of /v1.
  login = base + QStringLiteral("/v1/login");
  orderTime = base + QStringLiteral("/v1/order-time");
  updateStatusItem = base + QStringLiteral("/v1/update-status-item");
  confirmCancelLineItem = base + QStringLiteral("/v1/confirm-cancel-line-item");
  printerMain = base + QStringLiteral("/v1/printer-main");
  printerLocation = base + QStringLiteral("/v1/printer-location");
  cancelKitchenDone = base + QStringLiteral("/v1/cancel-kitchen-done");
  makeWaiterRestaurantCategory = base + QStringLiteral("/v1/make-waiter-restaurant-category");
  makeMenuSearch = base + QStringLiteral("/v1/make-menu-search");
  updateOutOfStock = base + QStringLiteral("/v1/update-out-of-stock");
}

}  // namespace qzx
