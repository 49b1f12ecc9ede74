// The real-time road: from a PUBLISH on "item-channel" (a real redis-server on loopback) to the
// overview reload request arriving at the fake POS server, through the home state holder, the
// data source and the REST client.

#include "configs/api_config.h"
#include "features/providers/app_providers.h"
#include "cores/storage/local_storage.h"
#include "features/pages/home/home_notifier.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/redis_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qzx;

namespace {

void BM_PublishToReloadRequest(benchmark::State& state) {
  QTemporaryDir dir;
  LocalStorage::initialize(dir.path());
  FakePosServer server;
  server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                   FakeAnswer::json(Json{{"data", Json::array()}, {"kitchen_done", Json::array()}}));
  RedisFixture redis;
  redis.start();
  LocalStorage::setApiUrl(server.baseUrl());
  ApiConfig::changeApi(server.baseUrl());
  LocalStorage::setToken(QStringLiteral("bench"));
  DemoData::LoginSetup login;
  login.redisPort = redis.port();
  LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));

  ProviderContainer container;
  QObject shell;
  container.watch(homeProvider, &shell, [](const HomeState&) {});
  // The moment the holder asks for the reload (the data source turns loading), to tell the
  // Redis leg from the HTTP leg.
  QElapsedTimer timer;
  qint64 reloadAskedNs = -1;
  container.watch(orderTimeForDashboardAndFinishProvider, &shell, [&](const AsyncValue<OrderTimeResponse>& v) {
    if (v.isLoading() && timer.isValid() && reloadAskedNs < 0) reloadAskedNs = timer.nsecsElapsed();
  });
  if (!QTest::qWaitFor([&] { return container.notifier(homeProvider).state().realtimeStatus; }, 10000)) {
    state.SkipWithError("the channel did not come up");
    return;
  }
  const QByteArray message = QByteArrayLiteral(R"({"data":{"data":"update_status_item"}})");
  const QByteArray channel = QByteArray(HomeNotifier::kChannel);

  // Each round waits for its request and then for the answer, so rounds do not overlap.
  qsizetype seen = server.requests().size();
  std::vector<double> samplesUs;
  std::vector<double> askedUs;
  for (auto _ : state) {
    QEventLoop arrived;
    const auto connection =
        QObject::connect(&server, &FakePosServer::requestReceived, &arrived, &QEventLoop::quit);
    reloadAskedNs = -1;
    timer.start();
    if (redis.publish(channel, message) != 1) {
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
    if (!QTest::qWaitFor([&] { return !container.read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 5000)) {
      state.SkipWithError("the reload was not answered");
      break;
    }
  }
  if (samplesUs.empty()) return;
  auto quantile = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["p50_us"] = quantile(samplesUs, 0.5);
  state.counters["p99_us"] = quantile(samplesUs, 0.99);
  state.counters["max_us"] = quantile(samplesUs, 1.0);
  state.counters["asked_p50_us"] = quantile(askedUs, 0.5);
}

}  // namespace

BENCHMARK(BM_PublishToReloadRequest)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
