// Start to first frame: from starting a process to the first frame that shows the application's
// first screen (the login screen, or the home side when a token is stored).
//
// Each iteration starts this program again as a child that does what kestrow_qzx does (the host
// library's main window with the engine, the real plugins and the real data/app.so of the build),
// watches for the first paint of the screen named on its command line, and prints the monotonic
// time once that frame is done. The parent measures from just before it started the child.

#include "cores/storage/local_storage.h"
#include "engine/app_binding.h"
#include "engine/project.h"
#include "host/host_window.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace qzx;

namespace {

qint64 monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Reports the end of the first paint pass that reached the named screen.
class FirstFrameProbe : public QObject {
 public:
  explicit FirstFrameProbe(QString screen) : screen_(std::move(screen)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->objectName() == screen_) {
      seen_ = true;
      // The rest of this paint pass and its flush run before the next turn.
      QTimer::singleShot(0, [] {
        std::printf("FIRST_FRAME %lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QString screen_;
  bool seen_ = false;
};

// What kestrow_qzx's main does, with the probe.
int runChild(int argc, char** argv, const QString& dataFolder, const QString& screen) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrow.,JSC"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrow QZX"));
  QApplication::setQuitOnLastWindowClosed(false);
  FirstFrameProbe probe(screen);
  app.installEventFilter(&probe);
  qzx::engine::Project project(dataFolder);
  qzx::host::EngineHostWindow window(project);
  if (!window.openWindow(QStringLiteral("Kestrow QZX"), QPoint(10, 10), QSize(1280, 720))) {
    std::fprintf(stderr, "cannot open the window: %s\n", qPrintable(window.lastError()));
    return 1;
  }
  QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
  return app.exec();
}

QString selfPath;

struct Scenario {
  QString address;
  QString token;
  QString screen;
};

void measure(benchmark::State& state, const Scenario& scenario) {
  for (auto _ : state) {
    QTemporaryDir settings;
    LocalStorage::initialize(settings.path());
    if (!scenario.address.isEmpty()) LocalStorage::setApiUrl(scenario.address);
    if (!scenario.token.isEmpty()) LocalStorage::setToken(scenario.token);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QZX_SETTINGS_DIR"), settings.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNs();
    child.start(selfPath, {QStringLiteral("--child"), QStringLiteral(QZX_BINARY_DIR "/bin/data"), scenario.screen});
    if (!child.waitForFinished(15000) || child.exitCode() != 0) {
      state.SkipWithError("the child did not show its first screen");
      child.kill();
      child.waitForFinished();
      return;
    }
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.indexOf("FIRST_FRAME ");
    if (at < 0) {
      state.SkipWithError("no first frame reported");
      return;
    }
    const qint64 frame = output.mid(at + 12).trimmed().split('\n').first().toLongLong();
    state.SetIterationTime(double(frame - started) / 1e9);
  }
}

void BM_StartToFirstFrame_LoginScreen(benchmark::State& state) {
  measure(state, {QStringLiteral("http://127.0.0.1:9/api"), QString(), QStringLiteral("LoginPage")});
}

void BM_StartToFirstFrame_FirstStart(benchmark::State& state) {
  measure(state, {QString(), QString(), QStringLiteral("LoginPage")});
}

void BM_StartToFirstFrame_HomeSide(benchmark::State& state) {
  measure(state, {QStringLiteral("http://127.0.0.1:9/api"), QStringLiteral("token"),
                  QStringLiteral("HomePageCheckUpdate")});
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame_LoginScreen)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame_FirstStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame_HomeSide)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  QCoreApplication app(argc, argv);
  selfPath = QCoreApplication::applicationFilePath();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
