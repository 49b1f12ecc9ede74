#pragma once

#include <QString>

namespace qzx {

// The server's base address and its endpoint addresses, shared by the whole run.
// Only changeApi changes them; repositories read them at every call.
class ApiConfig {
 public:
  static void changeApi(const QString& base);

  static QString baseUrl;
  static QString login;
  static QString orderTime;
  static QString updateStatusItem;
  static QString confirmCancelLineItem;
  static QString printerMain;
  static QString printerLocation;
  static QString cancelKitchenDone;
  static QString makeWaiterRestaurantCategory;
  static QString makeMenuSearch;
  static QString updateOutOfStock;
};

}  // namespace qzx
