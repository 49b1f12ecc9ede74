// The kitchen page at 500 order calls: its first build (made, laid out and drawn) and one new
// value of the kitchen data set; and the dish-control page's search over 5,000 products, one
// keystroke at a time (the filter, the rows in view built again, the layout, and the drawing).

#include "bench_main.h"
#include "cores/storage/local_storage.h"
#include "features/pages/cooking/cook_finish_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/pages/cooking/cooking_page.h"
#include "features/pages/dish_control/dish_control_notifier.h"
#include "features/pages/dish_control/dish_control_page.h"
#include "features/pages/dish_control/dish_control_products_widget.h"
#include "features/pages/dish_control/dish_control_search_widget.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "support/demo_data.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace qzx;

namespace {

// Google Benchmark passes the per-repetition results of one benchmark here, and with
// Repetitions(3) below there are three. It expects at least one value and reports the fastest,
// which is the "min" statistic.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Only posted LayoutRequest events are delivered, so geometry settles while timers, coroutine
// resumptions and other queued work stay out of the measured time.
void flushLayouts() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

// A restaurant at a busy hour: `calls` order calls at 40 tables over three hours, three to four
// lines each from the demo menu, most of them waiting or being cooked, some with notes.
OrderTimeResponse kitchenAnswer(int calls, std::uint32_t seed) {
  // A fixed seed gives the same restaurant on every run. Seeds 11, 12 and 13 below give three
  // different sets.
  QRandomGenerator random(seed);
  QList<DemoData::Dish> dishes;
  // Only menu dishes with no parts are used for lines.
  for (const auto& d : DemoData::menu())
    if (d.parts.isEmpty()) dishes << d;
  const DateTime now = DateTime::now();
  OrderTimeResponse answer;
  qint64 lineId = 100000;
  for (int c = 0; c < calls; ++c) {
    OrderTimeModel call;
    call.id = 5000 + c;
    TableModel table;
    table.id = 1 + random.bounded(40);
    table.name = QStringLiteral("Bàn %1").arg(table.id);
    call.table = table;
    // bounded(180) gives 0 to 179 whole minutes, and 60,000,000 µs is one minute. For example, a
    // draw of 30 puts the call 30 minutes before now.
    call.time = now.addMicroseconds(-qint64(random.bounded(180)) * 60'000'000);
    // Each call gets 3 or 4 lines, and each line has a quantity of 1 to 3.
    const int lines = 3 + random.bounded(2);
    for (int l = 0; l < lines; ++l) {
      const DemoData::Dish& dish = dishes[random.bounded(int(dishes.size()))];
      LineItemModel line;
      line.id = lineId++;
      line.itemId = dish.id;
      line.name = dish.name;
      line.quantity = 1 + random.bounded(3);
      const int roll = random.bounded(10);
      // A roll of 0 to 9 is mapped out of ten as follows: 0–3 give status 2 (4 in 10), 4–6 give 3
      // (3 in 10), 7 gives 6 (1 in 10), and 8–9 give 1 (2 in 10).
      line.status = roll < 4 ? 2 : roll < 7 ? 3 : roll < 8 ? 6 : 1;
      // About one line in six gets a note.
      if (random.bounded(6) == 0) line.notes = QStringLiteral("Ít cay");
      line.table = table;
      line.orderTimeId = call.id;
      call.items << line;
    }
    answer.orderTimes << call;
  }
  // The page is fed the result of OrderTimeUtil::compressDataAPI, not the raw list built above.
  return OrderTimeUtil::compressDataAPI(answer);
}

// The window of the program with its theme and fonts.
struct Window {
  // It is declared first, so it is destroyed after the frame and the container.
  QTemporaryDir dir;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> frame;

  // Storage is initialized and the demo login stored before the container is built. The frame is
  // then sized to the design size, themed, shown and given one round of events, so each page goes
  // into a window that is already on screen.
  explicit Window(QList<ProviderOverride> overrides) {
    LocalStorage::initialize(dir.path());
    DemoData::LoginSetup login;
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    frame = std::make_unique<QWidget>();
    frame->resize(Responsive::designSize);
    AppTheme::apply(frame.get());
    new QVBoxLayout(frame.get());
    frame->layout()->setContentsMargins(0, 0, 0, 0);
    frame->show();
    QCoreApplication::processEvents();
  }
  // Showing the page and then flushing layout requests makes each caller's timing include layout
  // but no other event handling.
  void put(QWidget* page) {
    frame->layout()->addWidget(page);
    page->show();
    flushLayouts();
  }
};

// Answers the kitchen data set from two prepared values in turn, so that each reload is news.
struct KitchenValues {
  std::vector<OrderTimeResponse> values;
  // The index only grows, and reads take it modulo the list size. With two values, calls 0, 1 and
  // 2 give values[0], values[1] and values[0], so each reload hands over a different value.
  std::size_t next = 0;
};

ProviderOverride kitchenSet(std::shared_ptr<KitchenValues> values) {
  // The lambda holds the shared_ptr, so the values live as long as the override does. Each call
  // copies the chosen value before co_return.
  return orderTimeForCookingProvider.overrideWith([values](ProviderRef) -> QCoro::Task<OrderTimeResponse> {
    const OrderTimeResponse value = values->values[values->next++ % values->values.size()];
    co_return value;
  });
}

// `everything`: each value a different hour, so that every dish in view changes; otherwise the
// same hour with one more order call.
std::shared_ptr<KitchenValues> kitchenValues(int calls, bool everything = false) {
  auto values = std::make_shared<KitchenValues>();
  values->values.push_back(kitchenAnswer(calls, 11));
  if (everything) {
    values->values.push_back(kitchenAnswer(calls, 13));
    return values;
  }
  // The extra call comes from seed 12 and gets id 99999, and its lines are pointed at that id. It
  // is then appended to a copy of the first value, so the second value differs only by that one
  // call.
  OrderTimeResponse more = values->values.front();
  OrderTimeResponse extra = kitchenAnswer(1, 12);
  extra.orderTimes.front().id = 99999;
  for (auto& line : extra.orderTimes.front().items) line.orderTimeId = 99999;
  more.orderTimes << extra.orderTimes.front();
  values->values.push_back(more);
  return values;
}

// range(0) is the number of order calls, and range(1) chooses whether the window is also drawn.
void BM_KitchenPageFirstBuild(benchmark::State& state) {
  auto values = kitchenValues(int(state.range(0)));
  Window window({kitchenSet(values)});
  // The data set holds its value before the page comes, as after the shell's first load.
  QObject keeper;
  window.container->watch(orderTimeForCookingProvider, &keeper, [](const auto&) {});
  const bool draw = state.range(1) != 0;
  int dishes = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto* page = new CookingPage(*window.container);
    window.put(page);
    // grab() renders the whole frame into a pixmap, which forces every visible widget to paint.
    // DoNotOptimize keeps that work from being dropped.
    if (draw) benchmark::DoNotOptimize(window.frame->grab());
    // The timer stops before the checks and the delete, so each sample covers building, layout and
    // optional drawing only.
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    if (!page->startWidget()) state.SkipWithError("the page drew no dishes");
    // The reported count is the dish views of both the start and the finish widget, taken from the
    // last iteration.
    dishes = int(page->startWidget()->view().second.size() + page->finishWidget()->view().second.size());
    // The page is deleted at once, so the next iteration builds from nothing.
    delete page;
  }
  state.counters["order_calls"] = double(state.range(0));
  state.counters["dishes"] = dishes;
}

void BM_KitchenPageNewValue(benchmark::State& state) {
  // range(2) ("all_new") picks two unrelated hours in place of the same hour with one more call.
  auto values = kitchenValues(int(state.range(0)), state.range(2) != 0);
  Window window({kitchenSet(values)});
  // The page is built and given its first value outside the loop, so only the change to a new
  // value is timed.
  auto* page = new CookingPage(*window.container);
  window.put(page);
  QCoreApplication::processEvents();  // the page's own first reload
  const bool draw = state.range(1) != 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // The reload answers at once: what is measured is the page taking the new value.
    window.container->refresh(orderTimeForCookingProvider);
    flushLayouts();
    if (draw) benchmark::DoNotOptimize(window.frame->grab());
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    // What the event loop does between two values: the widgets replaced go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The boxes the start widget holds after the last value are reported.
  state.counters["built_boxes"] = double(page->startWidget()->boxes().size());
}

// ---- Dish control -------------------------------------------------------------------------

class MenuOf : public ProductRepository {
 public:
  // The categories come from the demo answer. Product i is named from kinds[i % 9], styles[(i / 9)
  // % 6] and i, sits under one of eleven leaf ids, and is out of stock when i % 17 == 0. For
  // example, i = 10 gives "Bún xào tỏi số 10" in category 5.
  explicit MenuOf(int products) {
    categories_ = CategoryResponse::fromJson(DemoData::categoryAnswer()).data.data;
    const QList<qint64> leaves = {11, 12, 13, 14, 21, 22, 31, 32, 33, 4, 5};
    const QStringList kinds = {QStringLiteral("Phở"), QStringLiteral("Bún"), QStringLiteral("Cơm"),
                               QStringLiteral("Gà"),  QStringLiteral("Cá"),  QStringLiteral("Lẩu"),
                               QStringLiteral("Nem"), QStringLiteral("Chè"), QStringLiteral("Trà")};
    const QStringList styles = {QStringLiteral("bò tái"), QStringLiteral("xào tỏi"), QStringLiteral("nướng mật ong"),
                                QStringLiteral("rang muối"), QStringLiteral("sốt cà chua"), QStringLiteral("hải sản")};
    for (int i = 0; i < products; ++i) {
      ProductModel p;
      p.id = 10000 + i;
      p.name = kinds[i % kinds.size()] + QLatin1Char(' ') + styles[(i / kinds.size()) % styles.size()] +
               QStringLiteral(" số %1").arg(i);
      p.categoryId = leaves[i % leaves.size()];
      p.outOfStock = i % 17 == 0;
      products_ << p;
    }
  }
  QCoro::Task<QList<CategoryModel>> getCategory() override {
    // Each call hands out its own copy of the stored list.
    QList<CategoryModel> answer = categories_;
    co_return answer;
  }
  QCoro::Task<QList<ProductModel>> getProductByCategory(std::optional<QString>) override {
    QList<ProductModel> answer = products_;
    co_return answer;
  }
  // Status updates are accepted and do nothing.
  QCoro::Task<> updateProductStatus(QList<ProductModel>, bool) override { co_return; }

 private:
  QList<CategoryModel> categories_;
  QList<ProductModel> products_;
};

void typeKey(QWidget* field, const QString& text, int key) {
  // Only a press is sent, synchronously and straight to the field. With Key_unknown the text
  // carries the character to insert, and Backspace with empty text deletes one.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
}

// range(0) is the number of products, and range(1) chooses whether the window is drawn.
void BM_DishControlSearchKeystroke(benchmark::State& state) {
  Window window({productRepositoryProvider.overrideWithValue(
      std::shared_ptr<ProductRepository>(std::make_shared<MenuOf>(int(state.range(0)))))});
  auto* page = new DishControlPage(*window.container);
  window.put(page);
  QElapsedTimer wait;
  wait.start();
  while (page->shows() != DishControlPage::Shows::body && wait.elapsed() < 5000) QCoreApplication::processEvents();
  flushLayouts();
  QLineEdit* field = page->search()->field();
  const bool draw = state.range(1) != 0;
  // A cook types "cá sốt", then deletes it again, and so on.
  const QString word = QStringLiteral("cá sốt");
  int at = 0;
  bool typing = true;
  qsizetype shown = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (typing)
      typeKey(field, word.mid(at++, 1), Qt::Key_unknown);
    else
      typeKey(field, QString(), Qt::Key_Backspace), --at;
    flushLayouts();
    if (draw) benchmark::DoNotOptimize(window.frame->grab());
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    // The count of shown products is read after the timer stops.
    shown = page->products()->shown().size();
    // Rows replaced by the filter are deleted here, outside the timed part.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (typing && at == word.size()) typing = false;
    if (!typing && at == 0) typing = true;
  }
  state.counters["products"] = double(state.range(0));
  state.counters["shown_last"] = double(shown);
}

}  // namespace

// Two runs (draw 0 and 1), each repeated three times and reduced to the minimum by least.
BENCHMARK(BM_KitchenPageFirstBuild)->ArgsProduct({{500}, {0, 1}})->ArgNames({"calls", "draw"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", least);
// Four runs: draw and all_new each set to 0 or 1.
BENCHMARK(BM_KitchenPageNewValue)->ArgsProduct({{500}, {0, 1}, {0, 1}})->ArgNames({"calls", "draw", "all_new"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", least);
BENCHMARK(BM_DishControlSearchKeystroke)->ArgsProduct({{5000}, {0, 1}})->ArgNames({"products", "draw"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", least);

int main(int argc, char** argv) {
  // Assets, fonts and the window size are set after QApplication exists and before any benchmark
  // runs.
  return qzx::bench::runWidgetBenchmarks(argc, argv, [] {
    AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
    AppTheme::loadFonts(QStringLiteral(QZX_DATA_DIR "/assets"));
    Responsive::setWindowSize(Responsive::designSize);
  });
}
