#include "cores/storage/local_storage.h"

#include "configs/app_config.h"
#include "cores/storage/settings_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <stdexcept>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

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
// Where a stored settings text that cannot be read is kept when new settings replace it.
const QString kSettingsUnreadable = QStringLiteral("settings_unreadable");

struct Store {
  bool open = false;
  bool saved = true;
  QString path;
  Json values = Json::object();  // prefixed keys, in file order
  // An unreadable file that could not be moved aside: it goes aside before anything is written.
  bool unreadableInPlace = false;
};

Store& store() {
  static Store s;
  return s;
}

std::function<void(const StorageProblem&)>& problemListener() {
  static std::function<void(const StorageProblem&)> listener;
  return listener;
}

void report(StorageProblem problem) {
  if (problemListener()) problemListener()(problem);
  StorageNotices::instance().raise(problem);
}

// A free name beside the file for an unreadable copy; two in one millisecond get a counter.
QString asideName(const QString& path) {
  const QString stamp = path + QStringLiteral(".unreadable-") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString aside = stamp;
  for (int n = 1; QFile::exists(aside); ++n) aside = stamp + QLatin1Char('-') + QString::number(n);
  return aside;
}

// The store holds the login token: on a system of file modes only its user may read it. Folders
// the store creates are the user's alone; one that already stands (given by the user) is left.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool makeFolder(const QString& path) {
#if defined(Q_OS_UNIX)
  QStringList missing;  // from the deepest up
  for (QString at = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo(at).isDir();) {
    missing << at;
    const QString parent = QFileInfo(at).path();
    if (parent == at) return false;
    at = parent;
  }
  for (auto it = missing.crbegin(); it != missing.crend(); ++it)
    if (!QDir().mkdir(*it, kOwnerOnly | QFileDevice::ExeOwner) && !QFileInfo(*it).isDir()) return false;
  return true;
#else
  return QDir().mkpath(path);
#endif
}

void keepPrivate(QFileDevice& file) {
#if defined(Q_OS_UNIX)
  file.setPermissions(kOwnerOnly);
#else
  Q_UNUSED(file);
#endif
}

// What was moved aside keeps the store's mode only when it is the store's own file: a plain file
// of this user's under no other name. A link is moved as a link, and neither its target nor a
// file that another name shares is touched (the mode of /etc/passwd, were the store a link to it).
// Opened without following a link, so the file checked is the file changed.
void keepAsidePrivate(const QString& path) {
#if defined(Q_OS_UNIX)
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;  // nothing else is opened
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid())
    ::fchmod(fd, S_IRUSR | S_IWUSR);
  ::close(fd);
#else
  Q_UNUSED(path);
#endif
}

// Moves the unreadable file aside; its name there, or none when it cannot be moved.
std::optional<QString> moveAside(const QString& path) {
  const QString aside = asideName(path);
  if (!QFile::rename(path, aside)) return std::nullopt;
  keepAsidePrivate(aside);
  return aside;
}

// Brings the file's bytes to the disk; the reason when that failed.
QString syncToDisk(QFileDevice& file) {
#if defined(Q_OS_UNIX)
  // EINVAL: a file system that has no such step.
  if (::fsync(file.handle()) != 0 && errno != EINVAL) return qt_error_string(errno);
#elif defined(Q_OS_WIN)
  // Qt hands out a C runtime descriptor of the file when it can.
  if (const int fd = file.handle(); fd != -1 && ::_commit(fd) != 0) return qt_error_string(errno);
#else
  Q_UNUSED(file);
#endif
  return {};
}

// Puts the text in place of the file whole, or leaves the old file as it was: the text goes to a
// temporary file beside it, which replaces the file only once every byte of it is on the disk.
// QSaveFile::commit() counts neither a short write in its last flush (a full disk, a file size
// limit) nor a failed sync, so each step is checked here before it. The reason, when it failed.
QString writeWhole(const QString& path, const std::string& text) {
  QSaveFile file(path);
  const auto failed = [&file](const QString& reason) {
    file.cancelWriting();  // the temporary file goes with `file`; the old one stays as it was
    return reason.isEmpty() ? QStringLiteral("the settings file could not be written") : reason;
  };
  if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
  keepPrivate(file);  // before the first byte: QSaveFile gives a new file the old one's mode
  file.unsetError();  // a file system without modes still takes the store
  const auto size = static_cast<qint64>(text.size());
  if (file.write(text.data(), size) != size || !file.flush() || file.error() != QFileDevice::NoError)
    return failed(file.errorString());
  if (const QString reason = syncToDisk(file); !reason.isEmpty()) return failed(reason);
  if (!file.commit()) return failed(file.errorString());
  return {};
}

std::string fullKey(const QString& key) { return kPrefix + key.toStdString(); }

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

// Writes the whole store: a temporary file renamed over the old one, so neither a crash nor a failed
// write leaves half a file. A failure keeps the values in memory; every later write tries the whole
// store again.
void save() {
  Store& st = store();
  QString failure;
  if (st.unreadableInPlace) {
    if (moveAside(st.path))
      st.unreadableInPlace = false;
    else
      failure = QStringLiteral("the unreadable settings file cannot be moved aside");
  }
  if (failure.isEmpty()) {
    makeFolder(QFileInfo(st.path).absolutePath());
    failure = writeWhole(st.path, st.values.dump(2));
  }
  st.saved = failure.isEmpty();
  if (!st.saved) report({StorageProblem::Kind::notSaved, st.path, failure});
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
  if (dir.isEmpty()) dir = defaultSettingsFolder();
  if (!makeFolder(dir)) throw std::runtime_error("cannot create the settings folder " + dir.toStdString());
  StorageNotices::instance().reset();

  Store fresh;
  fresh.path = QDir(dir).filePath(QString::fromLatin1(kFileName));
  QFile file(fresh.path);
  std::optional<QString> unreadable;  // why the file cannot serve as the store
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      unreadable = file.errorString();
    } else {
      const QByteArray bytes = file.readAll();
      file.close();
      if (!bytes.trimmed().isEmpty()) {
        Json parsed;
        try {
          parsed = rec::parseJson(rec::utf8View(bytes));
        } catch (const rec::FormatError&) {
          // Left null: taken below as a file that is not an object.
        }
        if (parsed.is_object())
          fresh.values = std::move(parsed);
        else
          unreadable = QStringLiteral("the settings file holds no JSON object");
      }
    }
  }
  std::optional<StorageProblem> problem;
  if (unreadable) {
    // What could be recovered is kept, aside or where it is, before starting empty.
    if (const auto aside = moveAside(fresh.path)) {
      problem = StorageProblem{StorageProblem::Kind::unreadableAside, *aside, *unreadable};
    } else {
      fresh.unreadableInPlace = true;
      problem = StorageProblem{StorageProblem::Kind::unreadableKept, fresh.path, *unreadable};
    }
  }
  fresh.open = true;
  store() = std::move(fresh);
  if (problem) report(*problem);
}

void LocalStorage::setProblemListener(std::function<void(const StorageProblem&)> listener) {
  problemListener() = std::move(listener);
}

bool LocalStorage::isSaved() { return store().saved; }

StorageNotices& StorageNotices::instance() {
  static StorageNotices* notices = new StorageNotices;  // for the whole run
  return *notices;
}

QStringList StorageNotices::take() { return std::exchange(waiting_, {}); }

void StorageNotices::reset() {
  told_.clear();
  waiting_.clear();
}

void StorageNotices::raise(const StorageProblem& problem) {
  // The two unreadable kinds tell the same thing: the settings started empty.
  const auto kind = problem.kind == StorageProblem::Kind::notSaved ? StorageProblem::Kind::notSaved
                                                                   : StorageProblem::Kind::unreadableKept;
  if (told_.contains(kind)) return;
  told_ << kind;
  switch (problem.kind) {
    case StorageProblem::Kind::notSaved:
      waiting_ << QStringLiteral(
          "Không thể lưu cài đặt\nCác thay đổi chỉ được giữ đến khi thoát phần mềm.\nVui lòng kiểm tra thư mục dữ "
          "liệu (ổ đĩa đầy hoặc không cho phép ghi)!");
      break;
    case StorageProblem::Kind::unreadableAside:
      waiting_ << QStringLiteral(
                      "Không đọc được tệp cài đặt\nPhần mềm bắt đầu với cài đặt trống. Tệp cũ được giữ tại:\n") +
                      problem.path;
      break;
    case StorageProblem::Kind::unreadableKept:
      waiting_ << QStringLiteral(
                      "Không đọc được tệp cài đặt\nPhần mềm bắt đầu với cài đặt trống. Tệp cũ được giữ nguyên tại:\n") +
                      problem.path;
      break;
  }
  emit pending();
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
  requireOpen();
  Json& values = store().values;
  const auto stored = values.find(fullKey(kSettings));
  if (stored != values.end()) {
    // Settings that cannot be read are kept under a key of their own before they are replaced.
    bool readable = stored->is_string();
    if (readable) {
      try {
        rec::fromJsonText<AppSettings>(QString::fromStdString(stored->get<std::string>()));
      } catch (const std::exception&) {
        readable = false;
      }
    }
    if (!readable) {
      Json kept = *stored;
      // A text kept earlier stays: the next free key is taken, unless that text is already kept.
      QString key = kSettingsUnreadable;
      for (int n = 2;; ++n) {
        const auto at = values.find(fullKey(key));
        if (at == values.end()) {
          values[fullKey(key)] = std::move(kept);
          break;
        }
        if (*at == kept) break;
        key = kSettingsUnreadable + QLatin1Char('_') + QString::number(n);
      }
    }
  }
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
