// The application's entry in its steps: the settings store, the two permissions and the window
// manager through their channels (failures swallowed), then the root application.

#include "app/app_main.h"
#include "app/my_app.h"
#include "engine/app_binding.h"
#include "features/theme/app_theme.h"
#include "plugins/channels.h"
#include "support/await_task.h"
#include "support/widget_fixture.h"

using namespace qzx;

using namespace widget_test;
using test_support::awaitTask;
namespace wm = qzx::channels::window_manager;
namespace ph = qzx::channels::permission_handler;

namespace {

class AppMainTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    qputenv("QZX_SETTINGS_DIR", storeFolder().toUtf8());
  }
  void TearDown() override {
    binding().runApp(nullptr);
    spinTurns();
    qunsetenv("QZX_SETTINGS_DIR");
    // main points the assets at the engine's data folder, which no engine sets here.
    AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
    WidgetTest::TearDown();
  }
  static qzx::engine::AppBinding& binding() { return qzx::engine::AppBinding::ensureInitialized(); }

  // Every call on both channels, in order, as "method" or "method permission".
  QStringList calls;
  std::unique_ptr<FakeChannel> permissions;
  std::unique_ptr<FakeChannel> windowManager;

  void installChannels(const QString& failingPermission, const QString& failingWindowStep) {
    permissions = std::make_unique<FakeChannel>(
        QString::fromLatin1(ph::kChannel), [this, failingPermission](qzx::engine::MethodCall& call) {
          const QString permission = call.argument(QString::fromLatin1(ph::kPermission)).toString();
          calls << call.method() + QLatin1Char(' ') + permission;
          if (permission == failingPermission) call.error(QStringLiteral("denied"), QStringLiteral("no"));
          else call.success(QString::fromLatin1(ph::kGranted));
        });
    windowManager = std::make_unique<FakeChannel>(
        QString::fromLatin1(wm::kChannel), [this, failingWindowStep](qzx::engine::MethodCall& call) {
          // The full-screen toggle's query runs alongside the start and is not a start step.
          if (call.method() != QLatin1String(wm::kIsFullScreen)) calls << call.method();
          if (call.method() == failingWindowStep) call.error(QStringLiteral("no-window"), QStringLiteral("none"));
          else if (call.method() == QLatin1String(wm::kIsFullScreen)) call.success(false);
        });
  }
};

TEST_F(AppMainTest, RunsItsStepsInOrderAndSwallowsEveryPlatformFailure) {
  const QString install = QStringLiteral("request installPackages");
  const QString location = QStringLiteral("request location");
  struct Case {
    const char* name;
    QString failingPermission;
    QString failingWindowStep;
    QStringList expected;  // the first calls, in order
  };
  const Case cases[] = {
      {"all granted", {}, {}, {install, location, "ensureInitialized", "waitUntilReadyToShow", "show", "focus"}},
      {"first permission fails: the second is skipped", "installPackages", {},
       {install, "ensureInitialized", "waitUntilReadyToShow", "show", "focus"}},
      {"second permission fails", "location", {}, {install, location, "ensureInitialized", "waitUntilReadyToShow"}},
      {"window manager fails to start", {}, "ensureInitialized", {install, location, "ensureInitialized"}},
      {"window never ready", {}, "waitUntilReadyToShow", {install, location, "ensureInitialized", "waitUntilReadyToShow"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    installChannels(c.failingPermission, c.failingWindowStep);
    awaitTask(qzx::main());
    ASSERT_NE(qobject_cast<MyApp*>(binding().rootWidget()), nullptr) << "the application starts anyway";
    spinTurns(10);
    EXPECT_EQ(calls.mid(0, c.expected.size()), c.expected);
    EXPECT_EQ(calls.contains(QStringLiteral("show")), c.failingWindowStep.isEmpty());
    binding().runApp(nullptr);
    spinTurns();
  }
}

TEST_F(AppMainTest, WithoutThePluginsTheApplicationStillStarts) {
  awaitTask(qzx::main());
  EXPECT_NE(qobject_cast<MyApp*>(binding().rootWidget()), nullptr);
}

TEST_F(AppMainTest, ASettingsStoreThatCannotOpenEndsTheStartWithoutAScreen) {
  installChannels({}, {});
  // A file where the settings folder should be.
  QFile blocker(storeFolder() + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("QZX_SETTINGS_DIR", (blocker.fileName() + QStringLiteral("/settings")).toUtf8());
  binding().runApp(nullptr);
  awaitTask(qzx::main());
  spinTurns(5);
  EXPECT_EQ(binding().rootWidget(), nullptr);
  EXPECT_FALSE(binding().lastUncaughtError().isEmpty());
  EXPECT_TRUE(calls.isEmpty()) << "nothing after the store";
}

}  // namespace
