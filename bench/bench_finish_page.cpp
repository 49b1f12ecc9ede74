// The return page at restaurant scale: 500 order calls (2,000 lines at a hundred tables) with
// 200 cooked portions waiting. Its first build (page made, laid out and drawn in a 1280 x 720
// window with the data set already loaded) and one new data value (a reload that brings one more
// order call, from the answer to the page drawn again), for each of its three views.

#include "bench_main.h"
#include "cores/storage/local_storage.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_page.h"
#include "features/pages/finish/finish_view_by_dish_widget.h"
#include "features/pages/finish/finish_view_by_table_widget.h"
#include "features/pages/finish/kitchen_waiting_widget.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "support/order_answer_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

using namespace qzx;

namespace {

void spin(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Answers from memory at once, alternating between the two answers on each load when asked.
class MemoryOrders : public OrderTimeRepository {
 public:
  QCoro::Task<OrderTimeResponse> getData(QList<qint64>) override { co_return next ? *next : *first; }
  const OrderTimeResponse* first = nullptr;
  const OrderTimeResponse* next = nullptr;
};

struct Restaurant {
  OrderTimeResponse answer;
  OrderTimeResponse withOneMore;  // one more order call at a table of its own

  Restaurant() {
    answer = makeOrderAnswer(benchOrderAnswerShape(2000));
    for (qint64 i = 0; i < 200; ++i) {
      answer.kitchenDoneData << KitchenDoneDataModel{.id = 50000 + i,
                                                     .menuItemId = 1 + i % 30,
                                                     .name = QStringLiteral("Món %1").arg(1 + i % 30),
                                                     .time = DateTime::now().addMicroseconds(-i * 20'000'000),
                                                     .type = i % 17 == 0 ? 2 : 0};
    }
    withOneMore = answer;
    OrderTimeModel call;
    call.id = 990001;
    call.time = DateTime::now();
    call.table = TableModel{.id = 99999, .name = QStringLiteral("Bàn mới")};
    call.timesOrder = 1;
    LineItemModel line;
    line.id = 990002;
    line.itemId = 31;  // a dish of its own too
    line.name = QStringLiteral("Món mới");
    line.quantity = 2;
    line.status = 3;
    line.table = call.table;
    line.orderTimeId = call.id;
    call.items << line;
    withOneMore.orderTimes << call;
  }
};

const Restaurant& restaurant() {
  static const Restaurant r;
  return r;
}

struct Station {
  QTemporaryDir dir;
  std::shared_ptr<MemoryOrders> orders = std::make_shared<MemoryOrders>();
  std::unique_ptr<ProviderContainer> container;
  QObject keeper;
  QWidget window;

  explicit Station(FinishViewType view) {
    LocalStorage::initialize(dir.path());
    Responsive::setWindowSize(Responsive::designSize);
    orders->first = &restaurant().answer;
    container = std::make_unique<ProviderContainer>(
        QList<ProviderOverride>{orderTimeRepositoryProvider.overrideWithValue(orders)});
    // The data set loaded before the page comes, as the shell's drawer leaves it.
    container->watch(orderTimeForDashboardAndFinishProvider, &keeper, [](const auto&) {});
    container->watch(finishProvider, &keeper, [](const auto&) {});
    spin([&] { return container->read(orderTimeForDashboardAndFinishProvider).hasValue(); });
    container->notifier(finishProvider).changeTypeView(view);
    window.resize(Responsive::designSize);
    AppTheme::apply(&window);
    new QVBoxLayout(&window);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    window.show();
    QCoreApplication::processEvents();
  }

  // Drawn: layouts settled and every visible widget painted.
  void draw() {
    QCoreApplication::processEvents();
    window.repaint();
  }
};

// How many boxes the shown view holds (to know that a data value has been drawn).
int boxCount(FinishPage* page) {
  QWidget* view = page->body()->view();
  if (auto* t = qobject_cast<FinishViewByTableWidget*>(view)) return int(t->tables().size());
  if (auto* d = qobject_cast<FinishViewByDishWidget*>(view)) return int(d->dishes().second.size());
  if (auto* w = qobject_cast<KitchenWaitingWidget*>(view)) return int(w->groups().size());
  return -1;
}

void firstBuild(benchmark::State& state, FinishViewType view) {
  Station station(view);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto* page = new FinishPage(*station.container);
    station.window.layout()->addWidget(page);
    spin([&] { return page->body()->shows() == BodyFinishWidget::Shows::content && boxCount(page) > 0; });
    station.draw();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["order_calls"] = double(restaurant().answer.orderTimes.size());
}

void newDataValue(benchmark::State& state, FinishViewType view) {
  Station station(view);
  auto* page = new FinishPage(*station.container);
  station.window.layout()->addWidget(page);
  spin([&] { return page->body()->shows() == BodyFinishWidget::Shows::content && boxCount(page) > 0; });
  station.draw();
  bool more = false;
  for (auto _ : state) {
    more = !more;
    station.orders->next = more ? &restaurant().withOneMore : &restaurant().answer;
    const int before = boxCount(page);
    QElapsedTimer timer;
    timer.start();
    station.container->refresh(orderTimeForDashboardAndFinishProvider);
    // The kitchen-waiting view has no box for a new line: wait for the answer there.
    spin([&] {
      return view == FinishViewType::waiting
                 ? !station.container->read(orderTimeForDashboardAndFinishProvider).isLoading()
                 : boxCount(page) != before;
    });
    station.draw();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["order_calls"] = double(restaurant().answer.orderTimes.size());
  delete page;
}

void BM_FinishPageFirstBuild_ByTable(benchmark::State& s) { firstBuild(s, FinishViewType::table); }
void BM_FinishPageFirstBuild_ByDish(benchmark::State& s) { firstBuild(s, FinishViewType::dish); }
void BM_FinishPageFirstBuild_KitchenWaiting(benchmark::State& s) { firstBuild(s, FinishViewType::waiting); }
void BM_FinishPageNewDataValue_ByTable(benchmark::State& s) { newDataValue(s, FinishViewType::table); }
void BM_FinishPageNewDataValue_ByDish(benchmark::State& s) { newDataValue(s, FinishViewType::dish); }
void BM_FinishPageNewDataValue_KitchenWaiting(benchmark::State& s) { newDataValue(s, FinishViewType::waiting); }

}  // namespace

BENCHMARK(BM_FinishPageFirstBuild_ByTable)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishPageFirstBuild_ByDish)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishPageFirstBuild_KitchenWaiting)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishPageNewDataValue_ByTable)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishPageNewDataValue_ByDish)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishPageNewDataValue_KitchenWaiting)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return qzx::bench::runWidgetBenchmarks(argc, argv, [] {
    AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
    AppTheme::loadFonts(QStringLiteral(QZX_DATA_DIR "/assets"));
  });
}
