/*
 * Tests the engine from the loaded application library up to the host window.
 * ViewController::create loads app.so from the Project's data folder and runs its entry on a later
 * event-loop turn. The fixture application reports back over the fixture/probe channel, which
 * Probe answers, and it shows the reply in its root label. AppBinding is a process-wide binding
 * that records uncaught entry errors and signals when the engine detaches. EngineHostWindow wraps
 * all of this in a top-level window that stays hidden until the first frame, and closing that
 * window tears the engine and its plugin channels down.
 */
#include "engine/app_binding.h"
#include "engine/app_entry.h"
#include "engine/project.h"
#include "engine/view_controller.h"
#include "engine_test_support.h"
#include "host/host_window.h"
#include "plugins/channels.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace qzx;

using namespace engine_test;
using qzx::engine::AppBinding;
using qzx::engine::Project;
using qzx::engine::ViewController;

namespace {

// Returns null when the application has no root yet or when its root is not a QLabel.
QLabel* fixtureRoot() {
  return qobject_cast<QLabel*>(AppBinding::ensureInitialized().rootWidget());
}

// Answers the fixture's report and keeps it.
struct Probe {
  QVariantMap report;
  bool reported = false;
  // handler is declared after the fields its lambda writes to, so it is constructed after them and
  // destroyed before them. Methods other than report succeed with no value; report keeps the
  // arguments and answers with their count, so three keys give "answered 3".
  ScopedHandler handler{QStringLiteral("fixture/probe"), [this](MethodCall c) {
                          if (c.method() != QLatin1String("report")) return c.success();
                          report = c.arguments().toMap();
                          reported = true;
                          c.success(QStringLiteral("answered %1").arg(report.size()));
                        }};
};

TEST(Project, DataFolderIsResolvedAgainstTheProgramFolder) {
  // A relative data folder is resolved against the program's own folder, not the working
  // directory; an absolute one is only cleaned, losing ./ and the trailing slash.
  const Project relative(QStringLiteral("data"));
  EXPECT_EQ(relative.dataPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
  EXPECT_EQ(relative.applicationPath(), relative.dataPath() + QStringLiteral("/app.so"));
  EXPECT_EQ(relative.assetsPath(), relative.dataPath() + QStringLiteral("/assets"));
  const Project absolute(QStringLiteral("/srv/kitchen/./data/"));
  EXPECT_EQ(absolute.dataPath(), QStringLiteral("/srv/kitchen/data"));
}

TEST(ViewController, LoadsTheApplicationAndRunsItsEntryOnALaterTurn) {
  FixtureDataFolder folder;
  Probe probe;
  Project project(folder.dataPath());
  // The empty third argument checks that empty strings survive the trip to the entry.
  std::vector<std::string> arguments{"--x", "Bếp", ""};
  project.setEntryArguments(arguments);

  QString error;
  std::unique_ptr<ViewController> controller = ViewController::create(640, 480, project, &error);
  ASSERT_TRUE(controller) << error.toStdString();
  ASSERT_TRUE(controller->engine());
  ASSERT_TRUE(controller->view());
  EXPECT_EQ(controller->view()->size(), QSize(640, 480));
  EXPECT_EQ(controller->engine()->applicationPath(), folder.appPath());
  // Null content right after create shows that the entry did not run inside it; it runs once the
  // event loop turns, hence the wait below.
  EXPECT_EQ(controller->view()->content(), nullptr) << "the entry ran inside create";

  ASSERT_TRUE(waitUntil([&] { return probe.reported; }));
  EXPECT_TRUE(probe.report.value(QStringLiteral("onUiThread")).toBool());
  EXPECT_EQ(probe.report.value(QStringLiteral("arguments")).toStringList(),
            (QStringList{QStringLiteral("--x"), QStringLiteral("Bếp"), QString()}));
  EXPECT_EQ(probe.report.value(QStringLiteral("assetsPath")).toString(),
            folder.dataPath() + QStringLiteral("/assets"));

  // The application's root fills the view and shows the probe's answer: a round trip from the
  // loaded library through the channel registry and back.
  QLabel* root = fixtureRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->parentWidget(), controller->view());
  // The label text changes only after the probe's reply has come back through the channel, so it
  // has to be waited for.
  ASSERT_TRUE(waitUntil([&] { return root->text().startsWith(QLatin1String("answered")); }));
  EXPECT_EQ(root->text(), QStringLiteral("answered %1").arg(probe.report.size()));

  // Shutting the engine down takes the application's widgets with it, and then tells the
  // application, which ends its run while the QApplication still stands.
  QPointer<QLabel> watch(root);
  bool rootGoneWhenTold = false;
  int told = 0;
  // detached belongs to the process-wide binding, and the lambda captures locals by reference, so
  // the connection is cut right after use.
  const QMetaObject::Connection tell = QObject::connect(&AppBinding::ensureInitialized(), &AppBinding::detached, [&] {
    ++told;
    rootGoneWhenTold = watch.isNull();
  });
  // Resetting the controller must delete the root before detached fires, and detached must fire
  // exactly once.
  controller.reset();
  QObject::disconnect(tell);
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(AppBinding::ensureInitialized().view(), nullptr);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(rootGoneWhenTold);
}

TEST(ViewController, RefusesADataFolderWithoutAUsableApplication) {
  struct Case {
    const char* name;
    std::function<void(const QString& appPath)> prepare;
    QString errorPart;
  };
  const Case cases[] = {
      {"no app.so", [](const QString&) {}, QStringLiteral("No application library")},
      {"not a library",
       [](const QString& path) {
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("not a shared library");
       },
       QStringLiteral("Cannot load")},
      {"a library without the entry",
       [](const QString& path) { ASSERT_TRUE(QFile::copy(QStringLiteral(QZX_PERMISSION_PLUGIN_LIBRARY), path)); },
       QStringLiteral("qzx_app_entry")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const Project project(dir.path() + QStringLiteral("/data"));
    // Each case starts from an empty data folder in its own temporary directory, so files from one
    // case never reach the next.
    c.prepare(project.applicationPath());
    QString error;
    EXPECT_EQ(ViewController::create(100, 100, project, &error), nullptr);
    EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
  }
}

TEST(ViewController, AnErrorEscapingTheEntryIsCaughtAndKept) {
  FixtureDataFolder folder;
  Probe probe;
  Project project(folder.dataPath());
  project.setEntryArguments({"--fail"});
  auto controller = ViewController::create(100, 100, project);
  ASSERT_TRUE(controller);
  // The spy can be attached after create because the entry only runs on a later turn.
  QSignalSpy spy(&AppBinding::ensureInitialized(), &AppBinding::uncaughtError);
  ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
  EXPECT_EQ(AppBinding::ensureInitialized().lastUncaughtError(),
            QStringLiteral("fixture entry failed"));
}

void plainEntryThrows() { throw std::runtime_error("plain entry"); }
void plainEntryReturns() {}
// The unreachable co_return makes this a coroutine, so the throw happens inside the task body and
// not before any task exists.
QCoro::Task<> taskEntryThrowsAtOnce() {
  throw std::runtime_error("task entry at once");
  co_return;
}
QCoro::Task<> taskEntryThrowsLater() {
  // The 5 ms timer makes the throw happen after runAppEntry has already returned, so only the
  // task's own error path can report it.
  QTimer timer;
  timer.start(5);
  co_await timer;
  throw std::runtime_error("task entry after a wait");
}

TEST(AppEntry, ErrorsEscapingEitherFormOfMainAreCaught) {
  auto& binding = AppBinding::ensureInitialized();
  struct Case {
    const char* name;
    std::function<void()> run;
    QString expected;
  };
  const Case cases[] = {
      {"void main throws", [] { qzx::engine::detail::runAppEntry(&plainEntryThrows); },
       QStringLiteral("plain entry")},
      {"task throws before its first wait",
       [] { qzx::engine::detail::runAppEntry(&taskEntryThrowsAtOnce); },
       QStringLiteral("task entry at once")},
      {"task throws after a wait", [] { qzx::engine::detail::runAppEntry(&taskEntryThrowsLater); },
       QStringLiteral("task entry after a wait")},
      {"void main returns", [] { qzx::engine::detail::runAppEntry(&plainEntryReturns); }, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the last error first stops a previous case's message from satisfying this case's
    // wait.
    binding.reportUncaughtError(QString());
    c.run();
    if (c.expected.isEmpty()) {
      // An entry that returns normally is given 20 ms to show that no error gets reported.
      QTest::qWait(20);
      EXPECT_TRUE(binding.lastUncaughtError().isEmpty());
    } else {
      EXPECT_TRUE(waitUntil([&] { return binding.lastUncaughtError() == c.expected; }))
          << binding.lastUncaughtError().toStdString();
    }
  }
}

TEST(ViewController, OneRegistrarPerPluginNameInFirstRequestOrder) {
  FixtureDataFolder folder;
  Probe probe;
  auto controller = ViewController::create(100, 100, Project(folder.dataPath()));
  ASSERT_TRUE(controller);
  auto* engine = controller->engine();
  // Registrars are created on first request: asking for B then A gives two distinct registrars,
  // asking for B again returns the first one, and pluginNames keeps that order.
  auto* first = engine->registrarForPlugin(QStringLiteral("B"));
  auto* second = engine->registrarForPlugin(QStringLiteral("A"));
  EXPECT_NE(first, second);
  EXPECT_EQ(engine->registrarForPlugin(QStringLiteral("B")), first);
  EXPECT_EQ(first->pluginName(), QStringLiteral("B"));
  EXPECT_EQ(first->view(), controller->view());
  EXPECT_EQ(first->assetsPath(), folder.dataPath() + QStringLiteral("/assets"));
  EXPECT_EQ(engine->pluginNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));

  // A handler set through a registrar goes away with the engine, so the later call finds
  // no-handler.
  first->setMethodHandler(QStringLiteral("test/b"), [](MethodCall c) { c.success(); });
  controller.reset();
  EXPECT_EQ(callErrorCode(QStringLiteral("test/b"), QStringLiteral("m")),
            QStringLiteral("no-handler"));
}

TEST(ViewController, NextFrameCallbackRunsOnceAfterAForcedFrame) {
  FixtureDataFolder folder;
  Probe probe;
  auto controller = ViewController::create(100, 100, Project(folder.dataPath()));
  ASSERT_TRUE(controller);
  int calls = 0;
  qint64 framesAtCall = -1;
  // The callback is one-shot: it waits for a drawn frame, fires once, and is not fired again by a
  // second forced redraw.
  controller->setNextFrameCallback([&] {
    ++calls;
    framesAtCall = controller->view()->framesDrawn();
  });
  QTest::qWait(30);
  EXPECT_EQ(calls, 0) << "called without a frame";
  controller->forceRedraw();
  ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
  EXPECT_GE(framesAtCall, 1);
  controller->forceRedraw();
  QTest::qWait(30);
  EXPECT_EQ(calls, 1);
}

// The host's main window around the engine.

const QStringList kPluginOrder{
    QStringLiteral("AudioPlayerPlugin"),       QStringLiteral("DocumentDatabasePlugin"),
    QStringLiteral("DatabaseCorePlugin"),      QStringLiteral("PermissionHandlerPlugin"),
    QStringLiteral("ScreenInfoPlugin"),        QStringLiteral("UrlLauncherPlugin"),
    QStringLiteral("WindowManagerPlugin")};

TEST(EngineHostWindow, OpensHiddenShowsWithTheFirstFrameAndRegistersThePluginsInOrder) {
  FixtureDataFolder folder;
  Probe probe;
  qzx::host::EngineHostWindow host{Project(folder.dataPath())};
  // openWindow builds the window and the engine but leaves the window hidden until the engine has
  // drawn a frame.
  ASSERT_TRUE(host.openWindow(QStringLiteral("Kestrow QZX"), QPoint(10, 10), QSize(1280, 720)))
      << host.lastError().toStdString();
  QWidget* window = host.window();
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible()) << "shown before the first frame";
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrow QZX"));
  // The offscreen screen has 96 DPI, so scale 1; the rectangle is the outer one, frame included.
  EXPECT_EQ(window->frameGeometry(), QRect(10, 10, 1280, 720));

  auto* controller = host.controller();
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->engine()->pluginNames(), kPluginOrder);
  EXPECT_EQ(controller->view()->parentWidget(), window);
  // The view fills the window's client area, which together with the frame makes up the 1280x720
  // outer rectangle.
  EXPECT_EQ(controller->view()->geometry(), host.clientArea());

  ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
  EXPECT_GE(controller->view()->framesDrawn(), 1);
  ASSERT_TRUE(waitUntil([&] { return probe.reported; }));
  // The report taken at entry saw a hidden window, so the entry ran before the first frame showed
  // it.
  EXPECT_FALSE(probe.report.value(QStringLiteral("atEntry")).toMap().value(QStringLiteral("visible")).toBool());

  // Resizing the window reaches the view and the application's root straight away, without waiting
  // for further events.
  window->resize(800, 600);
  EXPECT_EQ(controller->view()->size(), QSize(800, 600));
  EXPECT_EQ(fixtureRoot()->size(), QSize(800, 600));

  // Closing the window shuts the engine down and takes the plugins' channels away.
  const QString channel = QLatin1String(qzx::channels::permission_handler::kChannel);
  EXPECT_TRUE(Messenger::instance().hasHandler(channel));
  QPointer<QWidget> watch(window);
  // close() leads to the window being deleted, which is awaited through the QPointer, and to the
  // controller being released.
  window->close();
  ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
  EXPECT_EQ(host.controller(), nullptr);
  EXPECT_FALSE(Messenger::instance().hasHandler(channel));
}

TEST(EngineHostWindow, FailsWithoutAWindowWhenTheEngineCannotStart) {
  QTemporaryDir dir;
  qzx::host::EngineHostWindow host{Project(dir.path() + QStringLiteral("/data"))};
  // The data folder does not exist at all; counting top-level widgets before and after shows that
  // no window is left behind on failure.
  const int topLevelsBefore = int(QApplication::topLevelWidgets().size());
  EXPECT_FALSE(host.openWindow(QStringLiteral("Kestrow QZX"), QPoint(10, 10), QSize(1280, 720)));
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_EQ(host.controller(), nullptr);
  EXPECT_TRUE(host.lastError().contains(QLatin1String("app.so"))) << host.lastError().toStdString();
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), topLevelsBefore);
  EXPECT_FALSE(Messenger::instance().hasHandler(
      QLatin1String(qzx::channels::window_manager::kChannel)));
}

}  // namespace
