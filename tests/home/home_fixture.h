#pragma once

// The home shell's state holder as the shell uses it: a fresh settings store whose server is a
// fake POS server on 127.0.0.1 (so the real-time host is 127.0.0.1 too), login data naming the
// Redis port, a provider container, and a "shell" object that watches homeProvider and records
// every state and every notice. Intervals are scaled down and the clock is the test's.

#include "configs/api_config.h"
#include "features/providers/app_providers.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "features/pages/home/home_notifier.h"
#include "support/await_task.h"
#include "support/demo_data.h"
#include "support/home_holder.h"
#include "support/fake_pos_server.h"
#include "support/pos_server_test.h"
#include "support/redis_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace qzx;

// Answers the two order data sets from memory and counts the loads of each, synchronously.
class CountingOrderTimeRepository : public OrderTimeRepository {
 public:
  QCoro::Task<OrderTimeResponse> getData(QList<qint64> status) override {
    if (status.contains(6))
      ++cookingLoads;
    else
      ++overviewLoads;
    co_return OrderTimeResponse{};
  }
  int overviewLoads = 0;
  int cookingLoads = 0;
};

class HomeTest : public PosServerTest {
 protected:
  static constexpr auto kDelay = std::chrono::milliseconds(300);

  void SetUp() override {
    PosServerTest::SetUp();
    LocalStorage::setToken(QStringLiteral("token-home"));
    clock = DateTime::fromUtc(2024, 5, 17, 11, 30);
  }

  void TearDown() override {
    closeShell();
    PosServerTest::TearDown();
    // Let the disposed holder and its connections go before the next test.
    QTest::qWait(20);
  }

  static void storeLogin(qint64 redisPort, bool manager = false, bool qzxStatus = false) {
    DemoData::LoginSetup setup;
    setup.redisPort = redisPort;
    setup.manager = manager;
    setup.qzxStatus = qzxStatus;
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(setup)));
  }

  HomeNotifier::Options options() {
    HomeNotifier::Options o;
    o.reconnectDelay = kDelay;
    o.retryPause = kDelay;
    o.clock = [this] { return clock; };
    return o;
  }

  // Opens the shell: a container (order data from `orders` when given, else from the fake
  // server) and an owner that watches the holder, as the home shell does.
  HomeNotifier& openShell(std::shared_ptr<OrderTimeRepository> orders = nullptr,
                          std::optional<HomeNotifier::Options> with = std::nullopt) {
    QList<ProviderOverride> overrides = {homeHolderWith(with ? *with : options())};
    if (orders) overrides << orderTimeRepositoryProvider.overrideWithValue(orders);
    container = std::make_unique<ProviderContainer>(overrides);
    shell = std::make_unique<QObject>();
    states.clear();
    notices.clear();
    container->watch(homeProvider, shell.get(), [this](const HomeState& s) { states << s; });
    container->listen(homeProvider.select(&HomeState::realtimeEvent), shell.get(),
                      [this](HomeRealtimeEvent, HomeRealtimeEvent next) { notices << next; });
    return holder();
  }

  // Ends the shell: the holder is disposed, as at logout.
  void closeShell() {
    shell.reset();
    QCoreApplication::processEvents();
  }

  HomeNotifier& holder() { return container->notifier(homeProvider); }

  struct Channel {
    bool realtimeStatus;
    bool reconnectRedis;
    friend bool operator==(const Channel&, const Channel&) = default;
  };
  Channel channel() { return {holder().state().realtimeStatus, holder().state().reconnectRedis}; }
  static constexpr Channel kConnecting{false, false};
  static constexpr Channel kConnected{true, false};
  static constexpr Channel kWaiting{false, true};

  bool waitForChannel(Channel wanted, int timeoutMs = 5000) {
    return QTest::qWaitFor([&] { return channel() == wanted; }, timeoutMs);
  }

  // The notices a listener saw, without the resets between them.
  QList<HomeRealtimeEvent> noticesSeen() const {
    QList<HomeRealtimeEvent> out;
    for (auto e : notices)
      if (e != HomeRealtimeEvent::normal) out << e;
    return out;
  }

  int connectRecords() const {
    int n = 0;
    for (const auto& log : logs)
      if (log.action == QLatin1String("Connect Redis") && log.errorMessage == QStringLiteral("Đã kết nối Redis")) ++n;
    return n;
  }

  // The overview loads the fake server received ("status" [1, 2, 3, 4, 5]).
  int overviewRequests() const {
    int n = 0;
    for (const auto& r : server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")))
      if (r.queryValue(QStringLiteral("status")) == QStringLiteral("[1, 2, 3, 4, 5]")) ++n;
    return n;
  }

  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QObject> shell;
  QList<HomeState> states;
  QList<HomeRealtimeEvent> notices;
  DateTime clock;
};

inline QByteArray payload(const Json& value) { return QByteArray::fromStdString(value.dump()); }
inline QByteArray notice(const char* data) { return payload(Json{{"data", {{"data", data}}}}); }
