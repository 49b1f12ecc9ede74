#pragma once

#include <QString>

namespace qzx {

// Fixed values of the application, one instance for the run.
class AppConfig {
 public:
  static AppConfig& instance();

  const QString title = QStringLiteral("Kestrow QZX");
  const QString version = QStringLiteral("V1.3.8");

  static constexpr int typeOrderOnline = 1;
  static constexpr int typeOrderRestaurant = 2;
  const QString typeOrderOnlineLabel = QStringLiteral("Bán Online");
  const QString typeOrderRestaurantLabel = QStringLiteral("Tại nhà hàng");

 private:
  AppConfig() = default;
};

inline AppConfig& appConfig() { return AppConfig::instance(); }

}  // namespace qzx
