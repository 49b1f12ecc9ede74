#include "cores/storage/local_storage.h"

#include "configs/app_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace qzx {

namespace {

constexpr const char* kPrefix = "qzx.";
constexpr const char* kFileName = "settings.json";

const QString kApiUrl = QStringLiteral("api_url_config");
const QString kToken = QStringLiteral("token");
const QString kDataLogin = QStringLiteral("data_login");
const QString kSettings = QStringLiteral("settings");
const QString kItemsPrintError = QStringLiteral("items_print_error");
const QString kTypeOrderWaiter = QStringLiteral("type_order_waiter");
const QString kDeviceId = QStringLiteral("device_id");
const QString kSecurityCode = QStringLiteral("security_code");

struct Store {
  bool open = false;
  QString path;
  Json values = Json::object();  // prefixed keys, in file order
};

Store& store() {
  static Store s;
  return s;
}

std::string fullKey(const QString& key) { return kPrefix + key.toStdString(); }

QString defaultFolder() {
#ifdef Q_OS_WIN
  const QString base = qEnvironmentVariable("APPDATA", QDir::homePath());
#else
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
  return base + QStringLiteral("/Kestrow.,JSC/Kestrow QZX");
}

void requireOpen() {
  if (!store().open) throw std::logic_error("LocalStorage used before initialize()");
}

std::optional<QString> readText(const QString& key) {
  requireOpen();
  const auto& values = store().values;
  auto it = values.find(fullKey(key));
  if (it == values.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> readInt(const QString& key) {
  requireOpen();
  const auto& values = store().values;
  auto it = values.find(fullKey(key));
  if (it == values.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

// Writes the whole store: a temporary file renamed over the old one, so a crash never leaves half a file.
void save() {
  QDir().mkpath(QFileInfo(store().path).absolutePath());
  QSaveFile file(store().path);
  if (!file.open(QIODevice::WriteOnly)) return;  // the value stays in memory for the rest of the run
  const std::string text = store().values.dump(2);
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.commit();
}

void write(const QString& key, Json value) {
  requireOpen();
  store().values[fullKey(key)] = std::move(value);
  save();
}

void writeText(const QString& key, const QString& text) { write(key, Json(text.toStdString())); }

void writePrintErrorList(const QList<LineItemModel>& lines) {
  writeText(kItemsPrintError, rec::dumpJson(rec::listToJson(lines)));
}

}  // namespace

void LocalStorage::initialize(const std::optional<QString>& folder) {
  QString dir = folder.value_or(qEnvironmentVariable("QZX_SETTINGS_DIR"));
  if (dir.isEmpty()) dir = defaultFolder();
  if (!QDir().mkpath(dir)) throw std::runtime_error("cannot create the settings folder " + dir.toStdString());

  Store fresh;
  fresh.path = QDir(dir).filePath(QString::fromLatin1(kFileName));
  QFile file(fresh.path);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + fresh.path.toStdString());
    const QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.trimmed().isEmpty()) {
      Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
      if (parsed.is_object()) {
        fresh.values = std::move(parsed);
      } else {
        // Keep what could be recovered aside before starting empty.
        // Two starts within one millisecond must not meet on one name.
        const QString stamp = fresh.path + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QString aside = stamp;
        for (int n = 1; QFile::exists(aside); ++n) aside = stamp + QLatin1Char('-') + QString::number(n);
        if (!QFile::rename(fresh.path, aside))
          throw std::runtime_error("cannot keep the unreadable settings file aside: " + fresh.path.toStdString());
      }
    }
  }
  fresh.open = true;
  store() = std::move(fresh);
}

bool LocalStorage::isInitialized() { return store().open; }
QString LocalStorage::filePath() { return store().path; }

QString LocalStorage::getApiUrl() { return readText(kApiUrl).value_or(QString()); }
void LocalStorage::setApiUrl(const QString& url) { writeText(kApiUrl, url); }

QString LocalStorage::getToken() { return readText(kToken).value_or(QString()); }
void LocalStorage::setToken(const QString& token) { writeText(kToken, token); }

std::optional<LoginResponse> LocalStorage::getDataLogin() {
  const auto text = readText(kDataLogin);
  if (!text) return std::nullopt;
  return rec::fromJsonText<LoginResponse>(*text);
}
void LocalStorage::setDataLogin(const LoginResponse& data) { writeText(kDataLogin, rec::dumpJson(data.toJson())); }

AppSettings LocalStorage::getAppSettings() {
  const auto text = readText(kSettings);
  if (!text) return AppSettings{};
  return rec::fromJsonText<AppSettings>(*text);
}
void LocalStorage::setAppSettings(const AppSettings& settings) {
  writeText(kSettings, rec::dumpJson(settings.toJson()));
}

QList<LineItemModel> LocalStorage::getItemsPrintError() {
  const QString text = readText(kItemsPrintError).value_or(QStringLiteral("[]"));
  return rec::listFromJson<LineItemModel>(rec::parseJson(text));
}

void LocalStorage::insertItemsPrintError(const QList<LineItemModel>& lines) {
  QList<LineItemModel> stored = getItemsPrintError();
  stored.append(lines);
  writePrintErrorList(stored);
}

void LocalStorage::deleteItemsPrintError(const QList<LineItemModel>& lines) {
  QSet<qint64> ids;
  for (const auto& line : lines) ids.insert(line.id);
  QList<LineItemModel> stored = getItemsPrintError();
  stored.removeIf([&](const LineItemModel& line) { return ids.contains(line.id); });
  writePrintErrorList(stored);
}

qint64 LocalStorage::getTypeOrderWaiter() {
  return readInt(kTypeOrderWaiter).value_or(AppConfig::typeOrderRestaurant);
}
void LocalStorage::setTypeOrderWaiter(qint64 type) { write(kTypeOrderWaiter, Json(type)); }

std::optional<qint64> LocalStorage::getDeviceId() { return readInt(kDeviceId); }

bool LocalStorage::checkQzxStatus() {
  const auto login = getDataLogin();
  return login && login->restaurant && login->restaurant->qzxStatus;
}

bool LocalStorage::checkKitchenManager() {
  const auto login = getDataLogin();
  return login && login->manager;
}

qint64 LocalStorage::getPortRedis() {
  const auto login = getDataLogin();
  return login ? login->redisPort : 80;
}

QString LocalStorage::getSecurityCode() {
  return readText(kSecurityCode).value_or(QStringLiteral("862937"));
}

}  // namespace qzx
