// Preloaded into the program under test. Every 50 ms it looks for the file "close" in the folder
// named by QZX_PROBE_DIR; when it is there, it writes report.json beside it and closes the main
// window. With QZX_PROBE_LOGIN ("account<TAB>password") it also fills in the login screen once it
// shows and presses its button, as a user would.

#include "engine/channels.h"
#include "plugins/channels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include <link.h>

namespace {

int addLibrary(dl_phdr_info* info, size_t, void* out) {
  if (info->dlpi_name && *info->dlpi_name) static_cast<QStringList*>(out)->append(QString::fromLocal8Bit(info->dlpi_name));
  return 0;
}

QJsonObject report() {
  namespace ch = qzx::channels;
  QJsonObject channels;
  for (const char* name : {ch::audio_player::kChannel, ch::vendor_database::kDocumentDatabaseChannel,
                           ch::vendor_database::kDatabaseCoreChannel, ch::permission_handler::kChannel,
                           ch::screen_info::kChannel, ch::url_launcher::kChannel, ch::window_manager::kChannel})
    channels.insert(QString::fromLatin1(name), qzx::engine::Messenger::instance().hasHandler(QString::fromLatin1(name)));
  QStringList libraries;
  dl_iterate_phdr(addLibrary, &libraries);
  QStringList applications;
  for (const QString& library : libraries)
    if (library.endsWith(QLatin1String("/app.so"))) applications << QFileInfo(library).canonicalFilePath();
  QJsonObject windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) windows.insert(window->windowTitle(), window->isVisible());
  return {{QStringLiteral("channels"), channels},
          {QStringLiteral("applications"), QJsonArray::fromStringList(applications)},
          {QStringLiteral("windows"), windows}};
}

QWidget* visibleChild(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    for (QWidget* child : window->findChildren<QWidget*>(name))
      if (child->isVisible()) return child;
  return nullptr;
}

// True once it has logged in.
bool logIn(const QStringList& account) {
  auto* user = qobject_cast<QLineEdit*>(visibleChild(QStringLiteral("usernameField")));
  auto* password = qobject_cast<QLineEdit*>(visibleChild(QStringLiteral("passwordField")));
  auto* button = qobject_cast<QAbstractButton*>(visibleChild(QStringLiteral("loginButton")));
  if (!user || !password || !button) return false;
  user->setText(account.value(0));
  password->setText(account.value(1));
  button->click();
  return true;
}

void startProbe() {
  const QString folder = qEnvironmentVariable("QZX_PROBE_DIR");
  if (folder.isEmpty()) return;
  const QStringList account = qEnvironmentVariable("QZX_PROBE_LOGIN").split(QLatin1Char('\t'));
  if (account.size() == 2) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [account] {
          auto* timer = new QTimer(QCoreApplication::instance());
          QObject::connect(timer, &QTimer::timeout, timer, [account, timer] {
            if (logIn(account)) timer->deleteLater();
          });
          timer->start(50);
        },
        Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [folder] {
        auto* timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, timer, [folder, timer] {
          const QDir dir(folder);
          if (!QFileInfo::exists(dir.filePath(QStringLiteral("close")))) return;
          timer->stop();
          QFile out(dir.filePath(QStringLiteral("report.json")));
          if (out.open(QIODevice::WriteOnly)) out.write(QJsonDocument(report()).toJson());
          out.close();
          for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) window->close();
        });
        timer->start(50);
      },
      Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
