#pragma once

// The real kestrow_qzx in a program folder of its own (a copy of the executable, links to the
// engine and plugin libraries, data/app.so and the assets), run offscreen with a settings folder
// of the test's and the probe preloaded, which closes the main window on request.

#include "support/program_layout.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qzx;

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class ProgramFolder {
 public:
  ProgramFolder() {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(probe_.isValid());
    layOutProgramFolder(QDir(dir_.path()), QStringLiteral(QZX_HOST_PROGRAM), QStringLiteral(QZX_APP_LIBRARY));
    EXPECT_TRUE(QFile::link(QStringLiteral(QZX_DATA_DIR "/assets"), dir_.filePath(QStringLiteral("data/assets"))));
    // The loader splits LD_PRELOAD at blanks: the probe is preloaded from the temporary folder,
    // whatever the path of the build.
    EXPECT_TRUE(QFile::link(QStringLiteral(QZX_PROBE_LIBRARY), probeLibrary()));
    EXPECT_FALSE(probeLibrary().contains(QLatin1Char(' '))) << "no blank in " << probeLibrary().toStdString();
  }
  QString programPath() const { return dir_.filePath(QStringLiteral("kestrow_qzx")); }
  QString applicationPath() const { return dir_.filePath(QStringLiteral("data/app.so")); }
  QString probeLibrary() const { return dir_.filePath(QStringLiteral("libqzx_integration_probe.so")); }

  // Starts the program with this settings folder; with an account, the probe logs in with it.
  // With captureOutput its standard output and error are kept in the process for the test to read.
  bool start(QProcess& process, const QString& settingsFolder, const QString& account = QString(),
             bool captureOutput = false) const {
    // A close request left from an earlier run of this folder would end this one at once.
    QFile::remove(QDir(probe_.path()).filePath(QStringLiteral("close")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QZX_SETTINGS_DIR"), settingsFolder);
    environment.insert(QStringLiteral("QZX_PROBE_DIR"), probe_.path());
    environment.insert(QStringLiteral("LD_PRELOAD"), probeLibrary());
    if (!account.isEmpty()) environment.insert(QStringLiteral("QZX_PROBE_LOGIN"), account);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(captureOutput ? QProcess::MergedChannels : QProcess::ForwardedErrorChannel);
    process.start(programPath(), {});
    return process.waitForStarted(5000);
  }

  // Asks the probe to close the main window and waits for the program to end: its exit code, or
  // -1 when it crashed or did not end.
  int close(QProcess& process) const {
    QFile ask(QDir(probe_.path()).filePath(QStringLiteral("close")));
    EXPECT_TRUE(ask.open(QIODevice::WriteOnly));
    ask.close();
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000)) {
      process.kill();
      process.waitForFinished(5000);
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  // The probe's timing of the event loop (loop.json): the longest gaps between its 5 ms ticks since
  // the last reset, in wall time and in processor time, and the texts the main window shows.
  QVariantMap loop() const {
    QFile file(QDir(probe_.path()).filePath(QStringLiteral("loop.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
  }
  // Starts the maxima afresh; true once the probe has taken the request (it looks every 200 ms,
  // when a loaded machine lets the program run).
  bool resetLoop() const {
    const QString request = QDir(probe_.path()).filePath(QStringLiteral("loop-reset"));
    QFile ask(request);
    if (!ask.open(QIODevice::WriteOnly)) return false;
    ask.close();
    return QTest::qWaitFor([&] { return !QFile::exists(request); }, 30000);
  }

  // What the probe saw just before it closed the window.
  QVariantMap report() const { return readJson(QStringLiteral("report.json")); }
  // What the run had left as the QApplication went (support/run_leftovers.h): "threads",
  // "objects" and "timers", each a list of names.
  QVariantMap exitReport() const { return readJson(QStringLiteral("exit.json")); }

 private:
  QVariantMap readJson(const QString& name) const {
    QFile file(QDir(probe_.path()).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
  }

  QTemporaryDir dir_;
  QTemporaryDir probe_;
};
