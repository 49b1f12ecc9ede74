/*
 * Works out the per-user folder that holds the settings store. folderName first makes each name
 * fit for a folder, and settingsFolderUnder then joins the names under a base. On Windows,
 * defaultSettingsFolder takes the base from the roaming application data known folder. It takes
 * the company and product names from the running program's version block, which it finds through
 * programPath and VersionBlock. Elsewhere it uses Qt's generic data location with fixed names.
 */
#include "cores/storage/settings_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>
#endif

namespace qzx {

namespace {

// A name Windows accepts for a folder: no <>:"/\|?* or control characters (so no name can reach
// outside its place either), no trailing dots or spaces, and never "." or "..".
QString folderName(const QString& text) {
  // Each forbidden or control character becomes an underscore in place, and then trailing dots and
  // spaces are chopped: "a:b. " becomes "a_b", and "." or ".." becomes empty.
  QString name = text;
  for (QChar& c : name) {
    if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c)) c = u'_';
  }
  while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
  return name;
}

#ifdef Q_OS_WIN

// Answers an empty string when the folder cannot be had; the buffer is freed whether or not the
// call succeeded.
QString knownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  QString folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
    folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
  }
  CoTaskMemFree(path);
  return folder;
}

// A result as long as the buffer means the path was cut off, so the buffer doubles and the call
// repeats: a 300-character path fills the first 260 slots, then fits in 520.
QString programPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return QString::fromWCharArray(path.data(), static_cast<qsizetype>(length));
    path.resize(path.size() * 2);
  }
}

// A text of the program's version block, in the block's first language; empty when absent.
class VersionBlock {
 public:
  // A program without a version resource, or a failed read, leaves the data empty, so every text
  // then answers empty.
  explicit VersionBlock(const QString& program) {
    const std::wstring path = program.toStdWString();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size == 0) return;
    data_.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) data_.clear();
  }

  QString text(const wchar_t* name) const {
    if (data_.empty()) return {};
    struct Translation {
      WORD language;
      WORD codePage;
    };
    void* translations = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &translations, &bytes) ||
        bytes < sizeof(Translation)) {
      return {};
    }
    const auto* first = static_cast<const Translation*>(translations);
    wchar_t key[96];
    // The key names the first translation as eight hex digits: language 0x409 with code page 0x4b0
    // gives the block 040904b0.
    swprintf(key, 96, L"\\StringFileInfo\\%04x%04x\\%ls", first->language, first->codePage, name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data_.data(), key, &value, &length) || length == 0) return {};
    return QString::fromWCharArray(static_cast<const wchar_t*>(value)).trimmed();
  }

 private:
  std::vector<char> data_;
};

#endif

}  // namespace

QString settingsFolderUnder(const QString& base, const QString& company, const QString& product,
                            const QString& programFileName) {
  const QString companyFolder = folderName(company);
  QString productFolder = folderName(product);
  // With no usable product name, the program's file name without its extensions stands in.
  if (productFolder.isEmpty()) productFolder = folderName(QFileInfo(programFileName).completeBaseName());
  QString folder = base;
  if (!companyFolder.isEmpty()) folder += u'/' + companyFolder;
  return folder + u'/' + productFolder;
}

QString defaultSettingsFolder() {
#ifdef Q_OS_WIN
  QString base = knownFolder(FOLDERID_RoamingAppData);
  if (base.isEmpty()) base = qEnvironmentVariable("APPDATA", QDir::homePath());
  const QString program = programPath();
  const VersionBlock version(program);
  return settingsFolderUnder(base, version.text(L"CompanyName"), version.text(L"ProductName"),
                             QFileInfo(program).fileName());
#else
  return settingsFolderUnder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             QStringLiteral("Kestrow.,JSC"), QStringLiteral("Kestrow QZX"), QString());
#endif
}

}  // namespace qzx
