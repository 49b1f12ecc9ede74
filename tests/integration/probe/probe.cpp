// Preloaded into the program under test. Every 50 ms it looks for the file "close" in the folder
// named by QZX_PROBE_DIR; when it is there, it writes report.json beside it and closes the main
// window. With QZX_PROBE_LOGIN ("account<TAB>password") it also fills in the login screen once it
// shows and presses its button, as a user would. It also times the event loop: a 5 ms timer
// notes the longest gap between its ticks, in wall time and in the thread's processor time (work
// that held the loop, whatever else the machine did), in loop.json every 200 ms; the file
// "loop-reset" starts the maxima afresh. When the QApplication goes (its post routines run at the
// start of its destruction), it writes exit.json: what the run has left (support/run_leftovers.h),
// the probe's own timers taken away first.

#include "engine/channels.h"
#include "plugins/channels.h"
#include "support/run_leftovers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QElapsedTimer>

#include <link.h>
#include <time.h>

namespace {

// The parent of the probe's own timers, kept apart from what the program leaves to the application.
QObject* probeObjects() {
  static QObject* owner = new QObject;
  return owner;
}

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

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void startLoopMeter(const QDir& dir) {
  struct Meter {
    QElapsedTimer wall;
    double lastWallMs = 0;
    double lastCpuMs = 0;
    double maxWallGapMs = 0;
    double maxCpuGapMs = 0;
    qint64 ticks = 0;
  };
  auto meter = std::make_shared<Meter>();
  meter->wall.start();
  meter->lastCpuMs = threadCpuMs();
  auto* tick = new QTimer(probeObjects());
  tick->setTimerType(Qt::PreciseTimer);
  QObject::connect(tick, &QTimer::timeout, tick, [meter] {
    const double wallMs = static_cast<double>(meter->wall.nsecsElapsed()) / 1e6;
    const double cpuMs = threadCpuMs();
    meter->maxWallGapMs = std::max(meter->maxWallGapMs, wallMs - meter->lastWallMs);
    meter->maxCpuGapMs = std::max(meter->maxCpuGapMs, cpuMs - meter->lastCpuMs);
    meter->lastWallMs = wallMs;
    meter->lastCpuMs = cpuMs;
    ++meter->ticks;
  });
  tick->start(5);
  auto* report = new QTimer(probeObjects());
  QObject::connect(report, &QTimer::timeout, report, [meter, dir] {
    if (QFile::remove(dir.filePath(QStringLiteral("loop-reset")))) {
      meter->maxWallGapMs = 0;
      meter->maxCpuGapMs = 0;
      meter->ticks = 0;
    }
    // Written beside and renamed over, without a sync that would itself hold the loop.
    const QString part = dir.filePath(QStringLiteral("loop.json.part"));
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QStringList texts;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible())
        for (QLabel* label : window->findChildren<QLabel*>())
          if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    out.write(QJsonDocument(QJsonObject{{QStringLiteral("maxWallGapMs"), meter->maxWallGapMs},
                                        {QStringLiteral("maxCpuGapMs"), meter->maxCpuGapMs},
                                        {QStringLiteral("ticks"), meter->ticks},
                                        {QStringLiteral("texts"), QJsonArray::fromStringList(texts)}})
                  .toJson(QJsonDocument::Compact));
    out.close();
    std::rename(QFile::encodeName(part).constData(),
                QFile::encodeName(dir.filePath(QStringLiteral("loop.json"))).constData());
  });
  report->start(200);
}

void reportAtExit() {
  delete probeObjects();
  const qzx::RunLeftovers left = qzx::runLeftovers();
  QFile out(QDir(qEnvironmentVariable("QZX_PROBE_DIR")).filePath(QStringLiteral("exit.json")));
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(QJsonDocument(QJsonObject{{QStringLiteral("threads"), QJsonArray::fromStringList(left.threads)},
                                      {QStringLiteral("objects"), QJsonArray::fromStringList(left.objects)},
                                      {QStringLiteral("timers"), QJsonArray::fromStringList(left.timers)}})
                .toJson());
}

void startProbe() {
  const QString folder = qEnvironmentVariable("QZX_PROBE_DIR");
  if (folder.isEmpty()) return;
  qAddPostRoutine(reportAtExit);
  const QStringList account = qEnvironmentVariable("QZX_PROBE_LOGIN").split(QLatin1Char('\t'));
  if (account.size() == 2) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [account] {
          auto* timer = new QTimer(probeObjects());
          QObject::connect(timer, &QTimer::timeout, timer, [account, timer] {
            if (logIn(account)) timer->deleteLater();
          });
          timer->start(50);
        },
        Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [folder] { startLoopMeter(QDir(folder)); }, Qt::QueuedConnection);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [folder] {
        auto* timer = new QTimer(probeObjects());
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
