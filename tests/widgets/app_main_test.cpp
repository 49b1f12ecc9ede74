// The application's entry in its steps: the settings store, the two permissions and the window
// manager through their channels (failures swallowed), then the root application.

#include "app/app_main.h"
#include "app/my_app.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "engine/app_binding.h"
#include "features/navigation/navigator.h"
#include "features/theme/app_theme.h"
#include "plugins/channels.h"
#include "support/await_task.h"
#include "support/read_only_folder.h"
#include "support/widget_fixture.h"

#include <QLabel>
#include <QPaintEvent>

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

TEST_F(AppMainTest, AnUnreadableStoreThatCannotBeMovedAsideStartsEmptySaysSoOnceAndRecordsItsTroubles) {
  installChannels({}, {});
  QList<ErrorLogModel> records;
  FirestoreService::setObserverForTesting([&](const ErrorLogModel& log) { records << log; });
  const QString path = storeFolder() + QStringLiteral("/settings.json");
  const QByteArray garbage("{\"qzx.token\": \"tok");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(garbage);
  }
  binding().runApp(nullptr);
  {
    ReadOnlyFolder readOnly(storeFolder());
    awaitTask(qzx::main());
    auto* app = qobject_cast<MyApp*>(binding().rootWidget());
    ASSERT_NE(app, nullptr) << "the start goes on with an empty store";
    // Told after the first frame, over what the start gates open: the frame as the window system
    // asks for it (nothing shows this window here).
    QPaintEvent firstFrame(QRect(0, 0, 10, 10));
    QCoreApplication::sendEvent(app, &firstFrame);
    // The message routes on the navigator, counted by the start of their text.
    const auto told = [&](const QString& start) {
      int n = 0;
      for (QLabel* label : app->navigator()->findChildren<QLabel*>())
        if (label->text().startsWith(start)) ++n;
      return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return told(QStringLiteral("Không đọc được tệp cài đặt")) == 1; }, 5000));
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records[0].action, QStringLiteral("LocalStorage"));
    EXPECT_TRUE(records[0].errorMessage->contains(QStringLiteral("left in place")));

    // A write that cannot reach the file: told once, recorded each time.
    const qsizetype before = records.size();
    LocalStorage::setToken(QStringLiteral("a"));
    LocalStorage::setToken(QStringLiteral("b"));
    spinTurns(10);
    EXPECT_EQ(records.size(), before + 2);
    EXPECT_EQ(told(QStringLiteral("Không thể lưu cài đặt")), 1);
    EXPECT_EQ(told(QStringLiteral("Không đọc được tệp cài đặt")), 1);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), garbage) << "kept whole";
  FirestoreService::setObserverForTesting(nullptr);
  LocalStorage::setProblemListener(nullptr);
}

}  // namespace
