#pragma once

#include <QString>

class HttpCallRecorder;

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

  // The code that unlocks manual server configuration: a setting, default "862937".
  QString securityCode() const;

  // The in-memory recorder of HTTP calls; never shown.
  HttpCallRecorder& recorder();

 private:
  AppConfig() = default;
};

inline AppConfig& appConfig() { return AppConfig::instance(); }
