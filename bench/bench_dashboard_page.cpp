// The overview page at restaurant scale: its first build (page, rail, view, the boxes in view, one
// full paint) and the redraw of a data value that adds one order call, at 500 order calls
// (5,000 lines) and at 10,000 lines, in each view; and the whole road from a notice published
// on "item-channel" (a real redis-server) through the home shell's reload over HTTP from the
// fake POS server to the new dish standing on the page.

#include "bench_main.h"
#include "configs/api_config.h"
#include "cores/storage/local_storage.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/dashboard_page.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/pages/dashboard/view_by_table_widget.h"
#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_page.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "support/demo_data.h"
#include "support/fake_pos_server.h"
#include "support/order_answer_generator.h"
#include "support/redis_fixture.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace qzx;

namespace {

constexpr int kLinesPerCall = 10;

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// The restaurant of a size as the server sends it: ten lines an order call, half of them new.
const OrderTimeResponse& rawAnswer(int lines) {
  static std::map<int, OrderTimeResponse> answers;
  auto it = answers.find(lines);
  if (it == answers.end()) {
    OrderAnswerShape shape = benchOrderAnswerShape(lines);
    shape.linesPerOrderTime = kLinesPerCall;
    it = answers.emplace(lines, makeOrderAnswer(shape)).first;
  }
  return it->second;
}

// A new order call after the last one: a copy of it with fresh ids, a minute later.
OrderTimeModel nextCall(const QList<OrderTimeModel>& calls, qint64& nextId, std::optional<TableModel> table = {}) {
  OrderTimeModel call = calls.last();
  call.id = nextId++;
  call.time = call.time.addMicroseconds(60'000'000);
  if (table) call.table = *table;
  for (LineItemModel& line : call.items) {
    line.id = nextId++;
    line.status = 1;
    line.cancel = false;
    line.requestCancel.clear();
    line.orderTimeId = call.id;
    line.time = call.time;
    if (table) line.table = *table;
    for (LineItemModel& child : line.comboItems) {
      child.id = nextId++;
      child.status = 1;
    }
  }
  return call;
}

void loadAssets() {
  static bool done = false;
  if (done) return;
  done = true;
  AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
  AppTheme::loadFonts(QStringLiteral(QZX_DATA_DIR "/assets"));
  Responsive::setWindowSize(Responsive::designSize);
}

// The window of the application: theme, navigator and notice layer, 1280 x 720.
struct Window {
  QWidget frame;
  Navigator* navigator = nullptr;
  Window() {
    frame.resize(Responsive::designSize);
    AppTheme::apply(&frame);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator;
    layout->addWidget(navigator);
    new NoticeOverlay(&frame);
    navigator->setRootPage(new QWidget);
    Navigator::setRoot(navigator);
    frame.show();
    QTest::qWait(20);
  }
  // One frame: the pending layouts, then the paint of what changed.
  void paint() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }
};

// The page alone over an order data set that answers from memory, already reshaped.
struct PageStation {
  QTemporaryDir dir;
  OrderTimeResponse answer;
  std::unique_ptr<ProviderContainer> container;
  Window window;
  QObject keeper;
  qint64 nextId = 10'000'000;

  explicit PageStation(int lines) {
    loadAssets();
    LocalStorage::initialize(dir.path());
    DemoData::LoginSetup login;
    login.manager = true;
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
    answer = OrderTimeUtil::compressDataAPI(rawAnswer(lines));
    container = std::make_unique<ProviderContainer>(QList<ProviderOverride>{
        orderTimeForDashboardAndFinishProvider.overrideWith(
            [this](ProviderRef) -> QCoro::Task<OrderTimeResponse> {
              // A copy: QCoro moves from a named value that is not const.
              co_return OrderTimeResponse(answer);
            })});
    container->watch(orderTimeForDashboardAndFinishProvider, &keeper, [](const AsyncValue<OrderTimeResponse>&) {});
    (void)QTest::qWaitFor([&] { return !container->read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 5000);
  }
  ~PageStation() {
    window.navigator->setRootPage(new QWidget);
    QTest::qWait(5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  DashboardPage* openPage() {
    auto* page = new DashboardPage(*container);
    window.navigator->setRootPage(page);
    window.paint();
    return page;
  }
};

void BM_PageFirstBuild(benchmark::State& state) {
  PageStation station(static_cast<int>(state.range(0)));
  // Once untimed: the fonts' glyphs and the icons are drawn and cached by the first page of a run.
  station.openPage();
  station.window.navigator->setRootPage(new QWidget);
  QTest::qWait(2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::vector<double> samples;
  int built = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    DashboardPage* page = station.openPage();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    samples.push_back(ms);
    built = int(page->view()->builtBoxes().size());
    // Not timed: the page goes, as when the shell switches away.
    station.window.navigator->setRootPage(new QWidget);
    QTest::qWait(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["order_calls"] = static_cast<double>(station.answer.orderTimes.size());
  state.counters["boxes_built"] = built;
  state.counters["p50_ms"] = quantile(samples, 0.5);
  state.counters["max_ms"] = quantile(samples, 1.0);
}

// A data value with one more order call, from the data set's new value to the painted frame.
void BM_NewOrderCallRedraw(benchmark::State& state) {
  PageStation station(static_cast<int>(state.range(0)));
  const auto view = static_cast<DashboardViewType>(state.range(1));
  DashboardPage* page = station.openPage();
  station.container->notifier(dashboardProvider).changeViewType(view);
  QTest::qWait(5);
  station.window.paint();
  std::vector<double> samples;
  for (auto _ : state) {
    station.answer.orderTimes.append(nextCall(station.answer.orderTimes, station.nextId));
    const int before = page->redrawCount();
    QElapsedTimer timer;
    timer.start();
    station.container->refresh(orderTimeForDashboardAndFinishProvider);
    while (page->redrawCount() == before || page->isRedrawPending() ||
           station.container->read(orderTimeForDashboardAndFinishProvider).isLoading())
      QCoreApplication::processEvents();
    station.window.paint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    samples.push_back(ms);
  }
  state.counters["order_calls"] = static_cast<double>(station.answer.orderTimes.size());
  state.counters["p50_ms"] = quantile(samples, 0.5);
  state.counters["p99_ms"] = quantile(samples, 0.99);
}

// The home shell on the overview's table view, against the fake POS server and Redis.
struct ChannelStation {
  QTemporaryDir dir;
  FakePosServer server;
  RedisFixture redis;
  OrderTimeResponse raw;
  QByteArray body;
  std::unique_ptr<ProviderContainer> container;
  Window window;
  QPointer<HomePage> shell;
  qint64 nextId = 20'000'000;

  explicit ChannelStation(int lines) {
    loadAssets();
    LocalStorage::initialize(dir.path());
    redis.start();
    raw = rawAnswer(lines);
    setBody();
    server.setHandler(QStringLiteral("GET"), QStringLiteral("/v1/order-time"),
                      [this](const FakeRequest&) { return FakeAnswer::raw(body, 200, "application/json; charset=utf-8"); });
    server.setAnswer(QStringLiteral("GET"), QStringLiteral("/v1/printer-main"),
                     FakeAnswer::json(Json{{"data", Json::array()}}));
    LocalStorage::setApiUrl(server.baseUrl());
    ApiConfig::changeApi(server.baseUrl());
    LocalStorage::setToken(QStringLiteral("bench"));
    DemoData::LoginSetup login;
    login.manager = true;
    login.redisPort = redis.port();
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
    container = std::make_unique<ProviderContainer>();
    shell = new HomePage(*container);
    window.navigator->setRootPage(shell);
  }
  ~ChannelStation() {
    window.navigator->setRootPage(new QWidget);
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void setBody() { body = QByteArray::fromStdString(raw.toJsonText()); }
  DashboardPage* page() const { return shell ? qobject_cast<DashboardPage*>(shell->body()) : nullptr; }
  bool ready() {
    return shell && shell->isStarted() && container->read(homeProvider).realtimeStatus && page() &&
           page()->shows() == DashboardPage::Shows::content;
  }
  bool dishOnPage(qint64 lineId) const {
    for (auto* line : page()->findChildren<LineFoodWidget*>())
      if (line->line().id == lineId && line->isVisible()) return true;
    return false;
  }
};

void BM_NoticeToDishOnPage(benchmark::State& state) {
  ChannelStation station(static_cast<int>(state.range(0)));
  if (!QTest::qWaitFor([&] { return station.ready(); }, 15000)) {
    state.SkipWithError("the shell, the channel or the page did not come up");
    return;
  }
  station.container->notifier(dashboardProvider).changeViewType(DashboardViewType::table);
  QTest::qWait(20);
  auto* view = qobject_cast<ViewByTableWidget*>(station.page()->view());
  if (!view || view->boxes().isEmpty()) {
    state.SkipWithError("no table view");
    return;
  }
  // The new dishes go to the table of the first box, which stands in view.
  const TableModel table{.id = view->boxes().first().id, .name = view->boxes().first().name};
  // The legs of the road: the reload's request at the server, the new data value, the page drawn.
  QElapsedTimer timer;
  qint64 requestNs = -1;
  qint64 dataNs = -1;
  QObject legs;
  QObject::connect(&station.server, &FakePosServer::requestReceived, &legs, [&] {
    if (requestNs < 0) requestNs = timer.nsecsElapsed();
  });
  station.container->listen(orderTimeForDashboardAndFinishProvider, &legs, [&](const AsyncValue<OrderTimeResponse>& v) {
    if (!v.isLoading() && dataNs < 0) dataNs = timer.nsecsElapsed();
  });
  std::vector<double> samples, requests, data;
  const qsizetype baseCalls = station.raw.orderTimes.size();
  for (auto _ : state) {
    // The call of the round before is served (sent to the kitchen); a new one comes.
    if (station.raw.orderTimes.size() > baseCalls) station.raw.orderTimes.removeLast();
    station.raw.orderTimes.append(nextCall(station.raw.orderTimes, station.nextId, table));
    const qint64 lineId = station.raw.orderTimes.last().items.first().id;
    station.setBody();
    requestNs = dataNs = -1;
    timer.start();
    if (station.redis.publish(QByteArrayLiteral("item-channel"), QByteArrayLiteral(R"({"data":{"data":"new_line_item"}})")) != 1) {
      state.SkipWithError("nobody received the notice");
      break;
    }
    // Built rows are shown on the turn after they join a shown box.
    bool found = false;
    while (timer.elapsed() < 5000 && !found) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      found = dataNs >= 0 && !station.page()->isRedrawPending() && station.dishOnPage(lineId);
    }
    if (!found) {
      state.SkipWithError("the new dish never reached the page");
      break;
    }
    station.window.paint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    samples.push_back(ms);
    requests.push_back(static_cast<double>(requestNs) / 1e6);
    data.push_back(static_cast<double>(dataNs) / 1e6);
    // The reload settles before the next round.
    (void)QTest::qWaitFor([&] { return !station.container->read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 5000);
  }
  if (samples.empty()) return;
  state.counters["order_calls"] = static_cast<double>(station.raw.orderTimes.size());
  state.counters["body_kb"] = static_cast<double>(station.body.size()) / 1024.0;
  state.counters["p50_ms"] = quantile(samples, 0.5);
  state.counters["p99_ms"] = quantile(samples, 0.99);
  state.counters["request_p50_ms"] = quantile(requests, 0.5);
  state.counters["data_p50_ms"] = quantile(data, 0.5);
}

}  // namespace

BENCHMARK(BM_PageFirstBuild)->Arg(5000)->Arg(10000)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewOrderCallRedraw)
    ->ArgsProduct({{5000, 10000}, {0, 1, 2, 3}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoticeToDishOnPage)->Arg(5000)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qzx::bench::runWidgetBenchmarks(argc, argv); }

