#pragma once

#include "models/login_response.h"
#include "models/app_settings.h"
#include "models/order_time_model.h"

#include <QString>

#include <optional>

namespace qzx {

// The only reader and writer of the persistent settings. Reads come from memory; every write
// updates memory at once and then rewrites the store's file atomically.
class LocalStorage {
 public:
  // Opens the store. The folder is, in order: the argument, the environment variable
  // QZX_SETTINGS_DIR, the per-user application data folder ("Kestrow.,JSC"/"Kestrow QZX").
  // Throws std::runtime_error when the store cannot be opened.
  static void initialize(const std::optional<QString>& folder = std::nullopt);
  static bool isInitialized();
  // The file that holds the store.
  static QString filePath();

  static QString getApiUrl();
  static void setApiUrl(const QString& url);
  static QString getToken();
  static void setToken(const QString& token);
  static std::optional<LoginResponse> getDataLogin();
  static void setDataLogin(const LoginResponse& data);
  static AppSettings getAppSettings();
  static void setAppSettings(const AppSettings& settings);
  static QList<LineItemModel> getItemsPrintError();
  static void insertItemsPrintError(const QList<LineItemModel>& lines);
  static void deleteItemsPrintError(const QList<LineItemModel>& lines);
  static qint64 getTypeOrderWaiter();
  static void setTypeOrderWaiter(qint64 type);
  static std::optional<qint64> getDeviceId();
  static bool checkQzxStatus();
  static bool checkKitchenManager();
  static qint64 getPortRedis();
  // The six-digit code that unlocks manual server configuration ("862937" unless set).
  static QString getSecurityCode();
};

}  // namespace qzx
