// The home state holder's own bookkeeping: the first page, the main printers, the clock and the
// polling minute, notices, logout, and the state record's text form and equality.

#include "home_fixture.h"

#include <qcoro/qcorotimer.h>
#include <QFile>

using namespace qzx;

namespace {

using std::chrono::seconds;

// Every test here logs in with Redis port 0, so each channel attempt fails and no real-time
// message arrives. Order data comes from the in-memory repositories unless a test reads the fake
// server.
class HomeStateTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    storeLogin(0);  // no port: every attempt fails, the channel stays down
  }

  // Builds one printer object as it is placed in the data array of the fake /v1/printer-main
  // answer.
  static Json printerJson(const char* name, const char* ip, qint64 port) {
    return Json{{"name", name}, {"ip", ip}, {"port", port}};
  }
};

// In the table, only a station that is neither qzx nor manager starts on the cooking page; the
// others start on dashboard. Before init, the page is dashboard and no time is set; init sets both
// the current time and the polling start to the test clock.
TEST_F(HomeStateTest, InitChoosesTheFirstPageAndStartsTheClocks) {
  struct Case {
    bool qzxStatus;
    bool manager;
    PageIndexHome page;
  };
  const Case cases[] = {
      {false, false, PageIndexHome::cooking},
      {true, false, PageIndexHome::dashboard},
      {false, true, PageIndexHome::dashboard},
      {true, true, PageIndexHome::dashboard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "qzx " << c.qzxStatus << " manager " << c.manager);
    storeLogin(0, c.manager, c.qzxStatus);
    // A counting repository answers the order loads, so init sends no order request to the fake
    // server.
    HomeNotifier& home = openShell(std::make_shared<CountingOrderTimeRepository>());
    EXPECT_EQ(home.state().pageIndex, PageIndexHome::dashboard) << "before init";
    EXPECT_FALSE(home.state().currentTime);
    home.init();
    EXPECT_EQ(home.state().pageIndex, c.page);
    EXPECT_EQ(home.state().currentTime, clock);
    EXPECT_EQ(home.state().autoPrintLastTime, clock);
    // Disposes the holder, so the next case's shell builds a new one from the login data just
    // stored.
    closeShell();
  }
}

// Writes the settings file by hand, with redis_port as a string and manager as "yes", then
// reinitializes LocalStorage so that it reads this file.
TEST_F(HomeStateTest, UnreadableLoginDataReadsAsAFreshStore) {
  // A stored login answer whose fields have the wrong types: every reader of it fails.
  const QString url = server->baseUrl();
  QFile file(LocalStorage::filePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const Json raw{{"qzx.api_url_config", url.toStdString()},
                 {"qzx.data_login", R"({"redis_port": "6379", "manager": "yes"})"}};
  file.write(QByteArray::fromStdString(raw.dump()));
  file.close();
  LocalStorage::initialize(settingsFolder());
  // The getter throwing shows that the stored data is unreadable before the holder ever reads it.
  ASSERT_ANY_THROW(LocalStorage::getPortRedis());

  HomeNotifier& home = openShell(std::make_shared<CountingOrderTimeRepository>());
  EXPECT_TRUE(waitForChannel(kWaiting)) << "the attempt fails like any other";
  home.init();
  // Same first page as a login that is neither manager nor qzx.
  EXPECT_EQ(home.state().pageIndex, PageIndexHome::cooking);
  home.listenAutoPrint();
  // listenAutoPrint does not even create the overview provider here, so no print pass can start.
  EXPECT_FALSE(container->exists(orderTimeForDashboardAndFinishProvider)) << "no automatic printing";
}

// Each step selects the second printer first when a list is loaded. The expected choice then shows
// whether the load kept it ("Lễ tân") or reset it to the first entry or to none.
TEST_F(HomeStateTest, MainPrintersLoadSelectOrClear) {
  const Json two = Json{{"data", Json::array({printerJson("Thu ngân", "127.0.0.2", 9100),
                                             printerJson("Lễ tân", "127.0.0.3", 9100)})}};
  // Steps in order; each starts from the state the one before left, with "Lễ tân" chosen.
  struct Step {
    const char* what;
    FakeAnswer answer;
    QStringList names;
    std::optional<QString> selected;
  };
  const Step steps[] = {
      {"two printers: the first is chosen", FakeAnswer::json(two), {"Thu ngân", "Lễ tân"}, QStringLiteral("Thu ngân")},
      {"an empty list changes nothing",
       FakeAnswer::json(Json{{"data", Json::array()}}),
       {"Thu ngân", "Lễ tân"},
       QStringLiteral("Lễ tân")},
      {"a server error clears list and choice", FakeAnswer::json(Json::object(), 500), {}, std::nullopt},
      {"loaded again", FakeAnswer::json(two), {"Thu ngân", "Lễ tân"}, QStringLiteral("Thu ngân")},
      {"an unreadable answer clears them too", FakeAnswer::raw("<html>", 200), {}, std::nullopt},
  };
  HomeNotifier& home = openShell(std::make_shared<CountingOrderTimeRepository>());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (!home.state().printers.isEmpty()) home.changePrinter(home.state().printers[1]);
    server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"), step.answer);
    // Cleared so that the first recorded state is the one published when the load begins.
    states.clear();
    // The loading flag is published before the task first suspends, so it can be checked before
    // awaiting.
    auto load = home.getPrinterMain();
    ASSERT_FALSE(states.isEmpty());
    EXPECT_TRUE(states.first().isLoadingPrinterMain) << "loading while the request runs";
    test_support::awaitTask(std::move(load));
    EXPECT_FALSE(home.state().isLoadingPrinterMain);
    QStringList names;
    for (const auto& p : home.state().printers) names << p.name;
    EXPECT_EQ(names, step.names);
    const auto& chosen = home.state().printerMainSelect;
    // A missing selection maps to nullopt, so "cleared" and "name differs" are told apart.
    EXPECT_EQ(chosen ? std::optional<QString>(chosen->name) : std::nullopt, step.selected);
  }
}

TEST_F(HomeStateTest, PollingReloadsOnceAMinuteWhileTheChannelIsDown) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  HomeNotifier& home = openShell(orders);
  // Before init the polling start is unset, so this check never reloads.
  home.checkAutoPrintLastTime();
  EXPECT_EQ(orders->overviewLoads, 0) << "no minute has started before init";

  home.init();
  const DateTime start = clock;
  struct Tick {
    qint64 atUs;  // since init
    bool reloads;
  };
  // The minute is measured from the last reload, not from init. 59'999'999 us is one short and
  // does not reload. At 60'000'000 it reloads and restarts there, so the next reload is at
  // 120'000'000 and not at 65 s plus a minute.
  const Tick ticks[] = {
      {5'000'000, false},  {59'900'000, false}, {59'999'999, false},
      {60'000'000, true},  // a whole minute: reload, and the minute starts again here
      {65'000'000, false}, {119'999'999, false}, {120'000'000, true},
  };
  int expected = 0;
  for (const auto& t : ticks) {
    SCOPED_TRACE(testing::Message() << t.atUs << " us");
    clock = start.addMicroseconds(t.atUs);
    home.updateCurrentTime();
    // The current time follows the test clock on every tick, whether or not a reload happens.
    home.checkAutoPrintLastTime();
    if (t.reloads) {
      ++expected;
      EXPECT_EQ(home.state().autoPrintLastTime, clock);
    }
    EXPECT_EQ(orders->overviewLoads, expected);
    EXPECT_EQ(home.state().currentTime, clock);
  }
  // Polling only ever loads the overview set, the one requested without status 6.
  EXPECT_EQ(orders->cookingLoads, 0) << "the kitchen data set is never polled";
}

// Each load takes a while and answers as many order calls as loads had started by its end, so an
// answer tells which load it came from.
class SlowOrderTimeRepository : public OrderTimeRepository {
 public:
  // The counter rises before the sleep, so an answer's length equals the number of loads started
  // by the time it ends. The first load ends with one entry if no other started while it slept.
  QCoro::Task<OrderTimeResponse> getData(QList<qint64>) override {
    ++loads;
    // 150 ms keeps a load on its way long enough for notices to arrive during it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    OrderTimeResponse answer;
    for (int i = 0; i < loads; ++i) answer.orderTimes.append(OrderTimeModel{});
    co_return answer;
  }
  int loads = 0;
};

TEST_F(HomeStateTest, ABurstOfNoticesLoadsOnceAfterTheLoadOnItsWayAndEndsAtTheLastState) {
  auto orders = std::make_shared<SlowOrderTimeRepository>();
  HomeNotifier& home = openShell(orders);
  home.changePageIndex(PageIndexHome::dashboard);
  // Reading the provider starts the page's first load, which is now in progress.
  container->read(orderTimeForDashboardAndFinishProvider);  // the page's load, on its way
  ASSERT_EQ(orders->loads, 1);
  const QString text = QString::fromUtf8(notice("update-status"));
  for (int i = 0; i < 200; ++i) home.onRedisMessage({QStringLiteral("message"), QStringLiteral("item-channel"), text});
  // While a load is in progress, none of the 200 notices starts a load of its own.
  EXPECT_EQ(orders->loads, 1) << "no load for each notice";
  ASSERT_TRUE(QTest::qWaitFor([&] { return orders->loads == 2; }, 3000)) << "one load follows the one on its way";
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !container->read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 3000));
  // Waits well over two 150 ms loads to show that no third load follows the burst.
  QTest::qWait(400);
  EXPECT_EQ(orders->loads, 2);
  const auto value = container->read(orderTimeForDashboardAndFinishProvider);
  ASSERT_TRUE(value.hasValue());
  // Two entries means the data came from the load started after the burst, not from the one that
  // was in progress.
  EXPECT_EQ(value.valueOrNone()->orderTimes.size(), 2) << "the data is the answer of the load after the burst";

  // Once nothing is on its way, a notice loads at once.
  home.onRedisMessage({QStringLiteral("message"), QStringLiteral("item-channel"), text});
  // With no load in progress, the notice starts one synchronously.
  EXPECT_EQ(orders->loads, 3);
}

// With a 3 s interval, 2'999'999 us does not reload and exactly 3'000'000 us does, so the boundary
// counts as elapsed.
TEST_F(HomeStateTest, PollingIntervalIsAParameter) {
  auto orders = std::make_shared<CountingOrderTimeRepository>();
  auto o = options();
  o.pollingInterval = seconds(3);
  HomeNotifier& home = openShell(orders, o);
  home.init();
  const DateTime start = clock;
  clock = start.addMicroseconds(2'999'999);
  home.checkAutoPrintLastTime();
  EXPECT_EQ(orders->overviewLoads, 0);
  clock = start.addMicroseconds(3'000'000);
  home.checkAutoPrintLastTime();
  EXPECT_EQ(orders->overviewLoads, 1);
}

// Each call publishes normal before the event, so a repeated event still changes the state, and a
// listener on realtimeEvent sees it a second time.
TEST_F(HomeStateTest, UpdateRealtimeEventPublishesNormalThenTheEvent) {
  HomeNotifier& home = openShell(std::make_shared<CountingOrderTimeRepository>());
  using E = HomeRealtimeEvent;
  states.clear();
  home.updateRealtimeEvent(E::noticeDishLocation);
  home.updateRealtimeEvent(E::noticeDishLocation);
  home.updateRealtimeEvent(E::noticeKitchenDone);
  QList<E> published;
  for (const auto& s : states) published << s.realtimeEvent;
  EXPECT_EQ(published, (QList<E>{E::normal, E::noticeDishLocation, E::normal, E::noticeDishLocation, E::normal,
                                 E::noticeKitchenDone}));
  EXPECT_EQ(noticesSeen(), (QList<E>{E::noticeDishLocation, E::noticeDishLocation, E::noticeKitchenDone}));
}

// Only the token is cleared; the stored login and the API URL stay for the next login.
TEST_F(HomeStateTest, LogoutClearsTheTokenOnly) {
  HomeNotifier& home = openShell(std::make_shared<CountingOrderTimeRepository>());
  const auto login = LocalStorage::getDataLogin();
  home.logout();
  EXPECT_EQ(LocalStorage::getToken(), QString());
  EXPECT_EQ(LocalStorage::getDataLogin(), login);
  EXPECT_EQ(LocalStorage::getApiUrl(), server->baseUrl());
}

TEST_F(HomeStateTest, PageAndPrinterChoices) {
  HomeNotifier& home = openShell(std::make_shared<CountingOrderTimeRepository>());
  PrinterModel printer;
  printer.name = QStringLiteral("Quầy");
  printer.ip = QStringLiteral("127.0.0.9");
  printer.port = 9100;
  home.changePrinter(printer);
  home.changePageIndex(PageIndexHome::finish);
  EXPECT_EQ(home.state().printerMainSelect, printer);
  EXPECT_EQ(home.state().pageIndex, PageIndexHome::finish);
}

// The QPointer turns null once the shell's QObject is gone and events have run. A new watcher then
// gets a fresh holder, whose page is dashboard again rather than finish.
TEST_F(HomeStateTest, HolderLivesWithTheShell) {
  QPointer<HomeNotifier> first = &openShell(std::make_shared<CountingOrderTimeRepository>());
  first->changePageIndex(PageIndexHome::finish);
  shell.reset();  // the shell goes, the holder with it
  QTest::qWait(10);
  EXPECT_TRUE(first.isNull());
  shell = std::make_unique<QObject>();
  container->watch(homeProvider, shell.get(), [](const HomeState&) {});
  EXPECT_EQ(holder().state().pageIndex, PageIndexHome::dashboard) << "a new shell starts afresh";
}

// The text form lists the notice ids sorted ({3, 12}) even though they were assigned as {12, 3},
// and it prints an unset polling start as null. Equality compares the set by contents, so
// insertion order does not matter, but an extra id or an extra printer does.
TEST_F(HomeStateTest, StateTextAndEquality) {
  HomeState s;
  s.listIdsNotice = {12, 3};
  s.realtimeEvent = HomeRealtimeEvent::noticeCancel;
  s.currentTime = DateTime::fromUtc(2024, 5, 17, 11, 30);
  EXPECT_EQ(s.toString(),
            QStringLiteral("HomeState(pageIndex: PageIndexHome.dashboard, timeRefresh: 10, printers: [], "
                           "printerMainSelect: null, realtimeStatus: false, reconnectRedis: false, "
                           "currentTime: 2024-05-17 11:30:00.000Z, realtimeEvent: HomeRealtimeEvent.noticeCancel, "
                           "listIdsNotice: {3, 12}, autoPrint: false, isLoadingPrinterMain: false, "
                           "autoPrintLastTime: null)"));
  HomeState same = s;
  same.listIdsNotice = {3, 12};
  EXPECT_EQ(s, same) << "sets compare by members";
  HomeState other = s;
  other.listIdsNotice.insert(4);
  EXPECT_FALSE(s == other);
  other = s;
  other.printers = {PrinterModel{}};
  EXPECT_FALSE(s == other);
}

}  // namespace
