// The real-time road: from a PUBLISH on "item-channel" (a real redis-server on loopback) to the
// overview reload request arriving at the fake POS server, through the home state holder, the
// data source and the REST client; how soon a frozen server is noticed, polled around and
// followed back; and what a live minute of the channel sends.

#include "bench_main.h"
#include "configs/api_config.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "features/pages/home/home_notifier.h"
#include "features/providers/app_providers.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/redis_fixture.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

using namespace qzx;

namespace {

// A station as the home shell runs it: settings naming the fake POS server, login data naming
// the Redis port, the home holder with its real limits and delays watched, and the shell's
// 5-second tick.
struct Station {
  QTemporaryDir dir;
  std::unique_ptr<FakePosServer> server;
  RedisFixture redis;
  qint64 clockShiftUs = 0;
  int lostRecords = 0;
  std::unique_ptr<ProviderContainer> container;
  QObject shell;
  QTimer tick;

  Station() {
    LocalStorage::initialize(dir.path());
    server = std::make_unique<FakePosServer>();
    server->setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                      FakeAnswer::json(Json{{"data", Json::array()}, {"kitchen_done", Json::array()}}));
    redis.start();
    LocalStorage::setApiUrl(server->baseUrl());
    ApiConfig::changeApi(server->baseUrl());
    LocalStorage::setToken(QStringLiteral("bench"));
    DemoData::LoginSetup login;
    login.redisPort = redis.port();
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
    FirestoreService::setObserverForTesting([this](const ErrorLogModel& log) {
      if (log.errorMessage.value_or(QString()).startsWith(QStringLiteral("Mất kết nối Redis "))) ++lostRecords;
    });

    HomeNotifier::Options options;
    options.clock = [this] { return DateTime::now().addMicroseconds(clockShiftUs); };
    container = std::make_unique<ProviderContainer>(
        QList<ProviderOverride>{homeProvider.overrideWith([options](ProviderRef ref) {
          return std::make_unique<HomeNotifier>(ref.read(printerRepositoryProvider), ref.container(), options);
        })});
    container->watch(homeProvider, &shell, [](const HomeState&) {});
    tick.setInterval(5000);
    QObject::connect(&tick, &QTimer::timeout, &shell, [this] {
      home().updateCurrentTime();
      home().checkAutoPrintLastTime();
    });
    tick.start();
  }
  ~Station() { FirestoreService::setObserverForTesting(nullptr); }

  HomeNotifier& home() { return container->notifier(homeProvider); }
  bool live() { return home().state().realtimeStatus; }
  bool waitLive(bool wanted, int timeoutMs) {
    return QTest::qWaitFor([&] { return live() == wanted; }, timeoutMs);
  }
  // The polling minute started over a minute ago, as on a station that has run a while.
  void minuteOver() {
    clockShiftUs = -61'000'000;
    home().init();
    clockShiftUs = 0;
  }
  int overviewRequests() const {
    int n = 0;
    for (const auto& r : server->requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/order-time")))
      if (r.queryValue(QStringLiteral("status")) == QStringLiteral("[1, 2, 3, 4, 5]")) ++n;
    return n;
  }
};

const QByteArray kMessage = QByteArrayLiteral(R"({"data":{"data":"update_status_item"}})");
const QByteArray kChannelName = QByteArray(HomeNotifier::kChannel);

int ms(std::chrono::milliseconds d) { return static_cast<int>(d.count()); }

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

double mean(const std::vector<double>& v) {
  return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

void BM_PublishToReloadRequest(benchmark::State& state) {
  Station station;
  // The moment the holder asks for the reload (the data source turns loading), to tell the
  // Redis leg from the HTTP leg.
  QElapsedTimer timer;
  qint64 reloadAskedNs = -1;
  station.container->watch(orderTimeForDashboardAndFinishProvider, &station.shell,
                           [&](const AsyncValue<OrderTimeResponse>& v) {
                             if (v.isLoading() && timer.isValid() && reloadAskedNs < 0)
                               reloadAskedNs = timer.nsecsElapsed();
                           });
  if (!station.waitLive(true, 10000)) {
    state.SkipWithError("the channel did not come up");
    return;
  }
  FakePosServer& server = *station.server;

  // Each round waits for its request and then for the answer, so rounds do not overlap.
  qsizetype seen = server.requests().size();
  std::vector<double> samplesUs;
  std::vector<double> askedUs;
  for (auto _ : state) {
    QEventLoop arrived;
    const auto connection = QObject::connect(&server, &FakePosServer::requestReceived, &arrived, &QEventLoop::quit);
    reloadAskedNs = -1;
    timer.start();
    if (station.redis.publish(kChannelName, kMessage) != 1) {
      state.SkipWithError("nobody received the message");
      break;
    }
    while (server.requests().size() == seen) arrived.exec();
    const qint64 ns = timer.nsecsElapsed();
    QObject::disconnect(connection);
    seen = server.requests().size();
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    samplesUs.push_back(static_cast<double>(ns) / 1e3);
    askedUs.push_back(static_cast<double>(reloadAskedNs) / 1e3);
    if (!QTest::qWaitFor([&] { return !station.container->read(orderTimeForDashboardAndFinishProvider).isLoading(); },
                         5000)) {
      state.SkipWithError("the reload was not answered");
      break;
    }
  }
  if (samplesUs.empty()) return;
  state.counters["p50_us"] = quantile(samplesUs, 0.5);
  state.counters["p99_us"] = quantile(samplesUs, 0.99);
  state.counters["max_us"] = quantile(samplesUs, 1.0);
  state.counters["asked_p50_us"] = quantile(askedUs, 0.5);
}

// Redis frozen (SIGSTOP) while subscribed, at a random moment against the PING timer: the time
// to the red badge, to the first polling reload at the server, and from the server answering
// again (SIGCONT in even rounds, a new server in odd ones) to a live subscription. The
// iteration time is the time to the red badge.
void BM_FrozenServerToWaitingAndBack(benchmark::State& state) {
  Station station;
  if (!station.waitLive(true, 10000)) {
    state.SkipWithError("the channel did not come up");
    return;
  }
  std::vector<double> redS, pollS, thawS, restartS;
  int round = 0;
  for (auto _ : state) {
    QTest::qWait(QRandomGenerator::global()->bounded(ms(RedisSubscriber::kPingInterval)));
    station.minuteOver();
    const int requestsBefore = station.overviewRequests();
    QElapsedTimer sinceFreeze;
    station.redis.freeze();
    sinceFreeze.start();
    if (!station.waitLive(false, 30000)) {
      state.SkipWithError("the frozen server was not noticed");
      break;
    }
    const qint64 redNs = sinceFreeze.nsecsElapsed();
    if (!QTest::qWaitFor([&] { return station.overviewRequests() > requestsBefore; }, 30000)) {
      state.SkipWithError("no polling reload");
      break;
    }
    const qint64 pollNs = sinceFreeze.nsecsElapsed();
    QElapsedTimer sinceAnswering;
    const bool thaw = round % 2 == 0;
    if (thaw)
      station.redis.thaw();
    else
      station.redis.restart();
    sinceAnswering.start();
    if (!station.waitLive(true, 30000)) {
      state.SkipWithError("the channel did not come back");
      break;
    }
    (thaw ? thawS : restartS).push_back(static_cast<double>(sinceAnswering.nsecsElapsed()) / 1e9);
    redS.push_back(static_cast<double>(redNs) / 1e9);
    pollS.push_back(static_cast<double>(pollNs) / 1e9);
    state.SetIterationTime(static_cast<double>(redNs) / 1e9);
    ++round;
  }
  if (redS.empty()) return;
  state.counters["red_mean_s"] = mean(redS);
  state.counters["red_max_s"] = quantile(redS, 1.0);
  state.counters["poll_mean_s"] = mean(pollS);
  state.counters["poll_max_s"] = quantile(pollS, 1.0);
  if (!thawS.empty()) {
    state.counters["thaw_mean_s"] = mean(thawS);
    state.counters["thaw_max_s"] = quantile(thawS, 1.0);
  }
  if (!restartS.empty()) {
    state.counters["restart_mean_s"] = mean(restartS);
    state.counters["restart_max_s"] = quantile(restartS, 1.0);
  }
  state.counters["lost_records"] = station.lostRecords;
}

// A live minute with the real PING and tick, the polling minute long over, and one message
// every ten seconds: the overview reloads the server receives against the messages sent.
void BM_LiveChannelMinute(benchmark::State& state) {
  Station station;
  if (!station.waitLive(true, 10000)) {
    state.SkipWithError("the channel did not come up");
    return;
  }
  for (auto _ : state) {
    station.minuteOver();
    const int requestsBefore = station.overviewRequests();
    int published = 0;
    QTimer publisher;
    QObject::connect(&publisher, &QTimer::timeout, [&] {
      if (station.redis.publish(kChannelName, kMessage) == 1) ++published;
    });
    publisher.start(10000);
    QElapsedTimer minute;
    minute.start();
    QTest::qWait(60000);
    publisher.stop();
    QTest::qWait(500);  // the last reload's request
    state.SetIterationTime(static_cast<double>(minute.nsecsElapsed()) / 1e9);
    state.counters["messages"] = published;
    state.counters["reloads"] = station.overviewRequests() - requestsBefore;
    state.counters["extra_reloads"] = station.overviewRequests() - requestsBefore - published;
    state.counters["lost_records"] = station.lostRecords;
    state.counters["live_at_end"] = station.live() ? 1 : 0;
  }
}

}  // namespace

BENCHMARK(BM_PublishToReloadRequest)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrozenServerToWaitingAndBack)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveChannelMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qzx::bench::runWidgetBenchmarks(argc, argv); }
