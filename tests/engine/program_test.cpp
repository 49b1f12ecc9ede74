// Starts the real kestrow_qzx program, offscreen, with the fixture application in its data folder.
#include "engine_test_support.h"
#include "support/program_layout.h"

#include <QJsonDocument>
#include <QProcess>

using namespace qzx;

using namespace engine_test;

namespace {

// Holds a temporary program folder laid out with the host program and, when asked, the fixture
// application. The three paths point inside it, and the report and trace files exist only if the
// program writes them.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withApplication) {
    EXPECT_TRUE(dir_.isValid());
    layOutProgramFolder(QDir(dir_.path()), QStringLiteral(QZX_HOST_PROGRAM),
                        withApplication ? QStringLiteral(QZX_FIXTURE_APP) : QString());
  }
  QString programPath() const { return dir_.filePath(QStringLiteral("kestrow_qzx")); }
  QString reportPath() const { return dir_.filePath(QStringLiteral("report.json")); }
  QString pluginTracePath() const { return dir_.filePath(QStringLiteral("plugins.txt")); }

  // Runs the program through the shell, so an argument can hold bytes that are not UTF-8.
  int run(const QString& shellArguments, QString* errors = nullptr) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program create its window without a display, and
    // QZX_PLUGIN_TRACE names the file where plugin names are recorded.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QZX_PLUGIN_TRACE"), pluginTracePath());
    process.setProcessEnvironment(environment);
    // sh -c runs the script with programPath() as $0, so exec "$0" replaces the shell with the
    // program: its exit code comes back directly, and the arguments that follow are expanded by
    // the shell first.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + shellArguments, programPath()});
    // A program that hangs fails here after 30 seconds, and a crash returns -1 instead of a
    // meaningless exit code.
    EXPECT_TRUE(process.waitForFinished(30000)) << "the program did not end";
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

 private:
  QTemporaryDir dir_;
};

TEST(Program, LoadsTheApplicationShowsItsWindowAndEndsWithZeroWhenItCloses) {
  ProgramFolder folder(true);
  // The printf substitution passes one argument that holds a byte which is not valid UTF-8; the
  // report expects an empty string in its place, between 'Bếp' and last.
  const QString arguments = QStringLiteral("--window-calls --report=%1 --close 'Bếp' \"$(printf 'a\\377b')\" last")
                                .arg(folder.reportPath());
  QString errors;
  EXPECT_EQ(folder.run(arguments, &errors), 0) << errors.toStdString();

  QFile file(folder.reportPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the application never ran";
  const QVariantMap report = QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
  EXPECT_TRUE(report.value(QStringLiteral("onUiThread")).toBool());
  EXPECT_EQ(report.value(QStringLiteral("arguments")).toStringList(),
            (QStringList{QStringLiteral("--window-calls"), QStringLiteral("--report=") + folder.reportPath(),
                         QStringLiteral("--close"), QStringLiteral("Bếp"), QString(), QStringLiteral("last")}));
  EXPECT_EQ(report.value(QStringLiteral("installPackages")).toString(), QStringLiteral("granted"));
  EXPECT_EQ(report.value(QStringLiteral("location")).toString(), QStringLiteral("granted"));

  const QVariantMap atEntry = report.value(QStringLiteral("atEntry")).toMap();
  // At entry the view already sat in the window, but the window was not yet shown.
  EXPECT_TRUE(atEntry.value(QStringLiteral("placed")).toBool());
  EXPECT_FALSE(atEntry.value(QStringLiteral("visible")).toBool());
  // Shown by the host with the first frame, before the application asked for it.
  const QVariantMap beforeShow = report.value(QStringLiteral("beforeShow")).toMap();
  EXPECT_TRUE(beforeShow.value(QStringLiteral("visible")).toBool());
  EXPECT_EQ(beforeShow.value(QStringLiteral("title")).toString(), QStringLiteral("Kestrow QZX"));
  // The offscreen desktop has 96 DPI, so the rectangle is the requested one with no scaling.
  EXPECT_EQ(QRect(beforeShow.value(QStringLiteral("x")).toInt(), beforeShow.value(QStringLiteral("y")).toInt(),
                  beforeShow.value(QStringLiteral("width")).toInt(),
                  beforeShow.value(QStringLiteral("height")).toInt()),
            QRect(10, 10, 1280, 720));
  EXPECT_TRUE(report.value(QStringLiteral("atEnd")).toMap().value(QStringLiteral("visible")).toBool());

  // ensureInitialized, waitUntilReadyToShow, show, focus, isFullScreen, then the full-screen trip.
  const QVariantList steps = report.value(QStringLiteral("windowManager")).toList();
  ASSERT_EQ(steps.size(), 9);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(steps[i].isNull()) << i;
  EXPECT_EQ(steps[4], QVariant(false));
  EXPECT_TRUE(steps[5].isNull());
  EXPECT_EQ(steps[6], QVariant(true));
  EXPECT_TRUE(steps[7].isNull());
  EXPECT_EQ(steps[8], QVariant(false));

  QFile trace(folder.pluginTracePath());
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly | QIODevice::Text)) << "no plugin trace";
  // The trace holds one plugin name per line in registration order, and that exact order is part
  // of the check.
  EXPECT_EQ(QString::fromUtf8(trace.readAll()),
            QStringLiteral("AudioPlayerPlugin\nDocumentDatabasePlugin\nDatabaseCorePlugin\n"
                           "PermissionHandlerPlugin\nScreenInfoPlugin\nUrlLauncherPlugin\n"
                           "WindowManagerPlugin\n"));
}

TEST(Program, EndsWithOneAndNoWindowWithoutAnApplication) {
  ProgramFolder folder(false);
  QString errors;
  // With no app.so in the data folder, the program ends with 1 and names the missing library on
  // standard error.
  EXPECT_EQ(folder.run(QStringLiteral("--report=%1 --close").arg(folder.reportPath()), &errors), 1);
  EXPECT_TRUE(errors.contains(QLatin1String("app.so"))) << errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder.reportPath()));
  // The start failed before any plugin was registered.
  EXPECT_FALSE(QFileInfo::exists(folder.pluginTracePath()));
}

}  // namespace
