#pragma once

#include "models/login_response.h"
#include "models/app_settings.h"
#include "models/order_time_model.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qzx {

// What the store could not do with its file. It goes on from memory either way.
struct StorageProblem {
  enum class Kind {
    notSaved,         // a write did not reach the file: the values live in memory only
    unreadableAside,  // the file could not be read; it was moved aside and the store started empty
    unreadableKept,   // the file could neither be read nor moved aside: left untouched, store empty
  };
  Kind kind;
  QString path;    // the store's file, or where the unreadable one was put
  QString reason;  // for the diagnostic record
};

// The store's troubles for the user: each kind is told once while the store is open. A screen
// shows what take() answers when it starts and whenever pending() is emitted.
class StorageNotices : public QObject {
  Q_OBJECT
 public:
  static StorageNotices& instance();
  // The texts not shown yet; each is answered once.
  QStringList take();
  // Called by the store: a new kind becomes a text to show; reset() when the store opens.
  void raise(const StorageProblem& problem);
  void reset();

 signals:
  void pending();

 private:
  QList<StorageProblem::Kind> told_;
  QStringList waiting_;
};

// The only reader and writer of the persistent settings. Reads come from memory; every write
// updates memory at once and then rewrites the store's file atomically.
class LocalStorage {
 public:
  // Opens the store. The folder is, in order: the argument, the environment variable
  // QZX_SETTINGS_DIR, the per-user application data folder (defaultSettingsFolder).
  // Throws std::runtime_error when the folder cannot be made. A file that cannot be read starts
  // an empty store: it is moved aside, or left untouched (and never written over) while it
  // cannot be moved.
  static void initialize(const std::optional<QString>& folder = std::nullopt);
  // Told of every problem with the file, for the diagnostic records; set before initialize.
  static void setProblemListener(std::function<void(const StorageProblem&)> listener);
  // False while the last write did not reach the file (it is tried again at the next write).
  static bool isSaved();
  static bool isInitialized();
  // The file that holds the store.
  static QString filePath();

  static QString getApiUrl();
  static void setApiUrl(const QString& url);
  static QString getToken();
  static void setToken(const QString& token);
  static std::optional<LoginResponse> getDataLogin();
  static void setDataLogin(const LoginResponse& data);
  // Throws when the stored text cannot be read.
  static AppSettings getAppSettings();
  // A stored text that cannot be read is first kept under "settings_unreadable" (then
  // "settings_unreadable_2", ... while earlier ones hold other texts), so nothing is lost.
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
