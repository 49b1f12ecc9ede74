#pragma once

// The home shell in the widget tests' window: a fresh settings store whose server is a fake POS
// server on 127.0.0.1 (so the real-time host is 127.0.0.1 too), stored login data, order data
// sets that count their loads, a home state holder with short intervals and the test's clock,
// and a fake audio player that records what it plays.

#include "configs/api_config.h"
#include "cores/services/audio_service.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_page.h"
#include "features/widgets/app_bar_widget.h"
#include "plugins/channels.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/home_holder.h"
#include "support/widget_fixture.h"

using namespace qzx;

namespace shell_test {

using namespace widget_test;

// Answers both order data sets from memory at once and counts the loads of each.
class CountingOrders : public OrderTimeRepository {
 public:
  QCoro::Task<OrderTimeResponse> getData(QList<qint64> status) override {
    ++(status.contains(6) ? cooking : overview);
    co_return OrderTimeResponse{};
  }
  int overview = 0;
  int cooking = 0;
};

struct ShellSetup {
  bool qzxStatus = false;  // the restaurant prints kitchen tickets
  bool manager = false;
  qint64 redisPort = 9;  // nothing listens there: the channel stays down
  std::chrono::milliseconds reconnectDelay{std::chrono::seconds(30)};
  std::chrono::milliseconds tick{std::chrono::seconds(5)};
};

class ShellTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    LocalStorage::setApiUrl(server.baseUrl());
    ApiConfig::changeApi(server.baseUrl());
    LocalStorage::setToken(QStringLiteral("token-shell"));
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                     FakeAnswer::json(DemoData::printerMainAnswer()));
    clock = DateTime::fromUtc(2024, 5, 17, 11, 30);
  }

  void TearDown() override {
    delete shell.data();
    spinTurns(3);
    WidgetTest::TearDown();
  }

  static Json login(const ShellSetup& setup) {
    DemoData::LoginSetup login;
    login.qzxStatus = setup.qzxStatus;
    login.manager = setup.manager;
    login.redisPort = setup.redisPort;
    return DemoData::loginAnswer(login);
  }

  // Stores the login data (unless told not to), opens the shell as the window's first page and
  // waits for its start after the first frame.
  HomePage* openShell(const ShellSetup& setup = {}, std::optional<Json> loginData = std::nullopt,
                      bool storeLogin = true) {
    makeShellFrame(setup, std::move(loginData), storeLogin);
    HomePage::Options shellOptions;
    shellOptions.tick = setup.tick;
    shell = new HomePage(container(), shellOptions);
    navigator()->setRootPage(shell);
    EXPECT_TRUE(spinUntil([&] { return shell->isStarted(); })) << "the shell never started";
    spinTurns();
    return shell;
  }

  // The container and frame openShell opens the shell in.
  void makeShellFrame(const ShellSetup& setup = {}, std::optional<Json> loginData = std::nullopt,
                      bool storeLogin = true) {
    if (storeLogin) LocalStorage::setDataLogin(LoginResponse::fromJson(loginData.value_or(login(setup))));
    makeFrame(shellOverrides(setup, orders));
  }

  // What a shell's container holds: the home holder with the setup's reconnect delay and the
  // test's clock, and order data sets that answer from `loads`.
  QList<ProviderOverride> shellOverrides(const ShellSetup& setup, std::shared_ptr<CountingOrders> loads) {
    HomeNotifier::Options options;
    options.reconnectDelay = setup.reconnectDelay;
    options.clock = [this] { return clock; };
    return {homeHolderWith(options), orderTimeRepositoryProvider.overrideWithValue(std::move(loads))};
  }

  HomeNotifier& holder() { return container().notifier(homeProvider); }
  const HomeState& home() { return holder().state(); }

  // The drawer's lines that can be seen, in order, with their labels.
  QStringList visibleLines() {
    QStringList out;
    for (auto* line : shell->drawer()->findChildren<MenuLineHomeWidget*>())
      if (line->isVisible()) out << line->text();
    return out;
  }
  MenuLineHomeWidget* line(const QString& label) {
    for (auto* line : shell->drawer()->findChildren<MenuLineHomeWidget*>())
      if (line->text() == label) return line;
    return nullptr;
  }
  void openDrawer() {
    click(shell->appBar()->findChild<QWidget*>(QStringLiteral("drawerButton")));
    ASSERT_TRUE(shell->isDrawerOpen());
  }
  QString pageNow() { return pageShown(shell->body()); }
  // The class of the page a body shows.
  static QString pageShown(QWidget* body) {
    return body ? QString::fromLatin1(body->metaObject()->className()).section(QStringLiteral("::"), -1) : QString();
  }

  QStringList played() const {
    QStringList out;
    for (const auto& call : audio.callsOf(QStringLiteral("play")))
      out << call.arguments.toMap().value(QStringLiteral("asset")).toString();
    return out;
  }

  FakePosServer server;
  std::shared_ptr<CountingOrders> orders = std::make_shared<CountingOrders>();
  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
  QPointer<HomePage> shell;
  DateTime clock;
};

}  // namespace shell_test
