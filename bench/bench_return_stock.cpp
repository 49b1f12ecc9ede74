// The return page's lookups when 20,000 distinct dishes wait in the kitchen, as the page did them
// before (a linear search of the stock for each record and for each line row) and as it does them
// now (looked up by dish), run in one program with the repetitions of the two interleaved, so that
// both see the same machine:
//   build/benchmarks/bench_return_stock
// One redraw of the page: the stock counted from the records, then every line row in view (three
// hundred) asking its available portions three times (its figures, its colour, its text for
// accessibility). The surplus dialog: the records grouped by dish.

#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_view_util.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qzx;

namespace {

constexpr int kDishes = 20000;
constexpr int kRowsInView = 300;
constexpr int kAsksPerRow = 3;

struct Pass {
  QList<KitchenDoneDataModel> records;  // one portion of each dish, and a second of every tenth
  QList<LineItemModel> rows;            // the line rows in view, spread over the dishes
  QList<LineItemModel> selected;        // a table's lines tapped

  Pass() {
    for (qint64 dish = 1; dish <= kDishes; ++dish) {
      for (int portion = 0; portion < (dish % 10 == 0 ? 2 : 1); ++portion)
        records << KitchenDoneDataModel{.id = dish * 10 + portion, .menuItemId = dish,
                                        .name = QStringLiteral("Món %1").arg(dish)};
    }
    for (int i = 0; i < kRowsInView; ++i) {
      LineItemModel line;
      line.id = 100000 + i;
      line.itemId = 1 + (i * 67) % kDishes;
      line.quantity = 1 + i % 3;
      line.status = 4;
      rows << line;
      if (i % 20 == 0) selected << line;
    }
  }
};

const Pass& pass() {
  static const Pass p;
  return p;
}

// ---- As the page did it before: a linear search for each record and each row.

QList<KitchenDoneModel> kitchenStockBefore(const QList<KitchenDoneDataModel>& records) {
  QList<KitchenDoneModel> stock;
  for (const auto& record : records) {
    auto it = std::find_if(stock.begin(), stock.end(),
                           [&](const KitchenDoneModel& e) { return e.menuItemId == record.menuItemId; });
    if (it == stock.end()) {
      KitchenDoneModel entry;
      entry.menuItemId = record.menuItemId;
      entry.name = record.name;
      entry.quantity = 1;
      stock << entry;
    } else {
      ++it->quantity;
    }
  }
  return stock;
}

qint64 availableBefore(const LineItemModel& line, const QList<LineItemModel>& selected,
                       const QList<KitchenDoneModel>& stock) {
  const qint64 need = line.quantityFinal();
  if (std::any_of(selected.cbegin(), selected.cend(), [&](const LineItemModel& s) { return s.id == line.id; }))
    return need;
  const KitchenDoneModel* entry = nullptr;
  for (const auto& e : stock)
    if (e.menuItemId == line.itemId) {
      entry = &e;
      break;
    }
  qint64 taken = 0;
  for (const auto& s : selected)
    if (s.itemId == line.itemId) taken += s.quantityFinal();
  return std::min(std::max<qint64>((entry ? entry->quantity : 0) - taken, 0), need);
}

std::vector<std::vector<const KitchenDoneDataModel*>> surplusBlocksBefore(const QList<KitchenDoneDataModel>& records) {
  QList<qint64> dishes;
  for (const auto& record : records)
    if (!dishes.contains(record.menuItemId)) dishes << record.menuItemId;
  std::vector<std::vector<const KitchenDoneDataModel*>> blocks;
  for (qint64 dish : dishes) {
    auto& block = blocks.emplace_back();
    for (const auto& record : records)
      if (record.menuItemId == dish) block.push_back(&record);
  }
  return blocks;
}

// ---- The benchmarks

void BM_ReturnPageRedraw_Before(benchmark::State& state) {
  const Pass& p = pass();
  for (auto _ : state) {
    const QList<KitchenDoneModel> stock = kitchenStockBefore(p.records);
    qint64 sum = 0;
    for (const auto& row : p.rows)
      for (int ask = 0; ask < kAsksPerRow; ++ask) sum += availableBefore(row, p.selected, stock);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["dishes"] = kDishes;
}

void BM_ReturnPageRedraw_After(benchmark::State& state) {
  const Pass& p = pass();
  for (auto _ : state) {
    const QList<KitchenDoneModel> stock = FinishNotifier::kitchenStock(p.records);
    const FinishNotifier::Availability availability(stock, p.selected);
    qint64 sum = 0;
    for (const auto& row : p.rows)
      for (int ask = 0; ask < kAsksPerRow; ++ask) sum += availability.of(row);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["dishes"] = kDishes;
}

void BM_SurplusDialogBlocks_Before(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(surplusBlocksBefore(pass().records));
  state.counters["dishes"] = kDishes;
}

void BM_SurplusDialogBlocks_After(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FinishViewUtil::kitchenWaitingGroups({}, pass().records));
  state.counters["dishes"] = kDishes;
}

}  // namespace

BENCHMARK(BM_ReturnPageRedraw_Before)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(4);
BENCHMARK(BM_ReturnPageRedraw_After)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(4);
BENCHMARK(BM_SurplusDialogBlocks_Before)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(4);
BENCHMARK(BM_SurplusDialogBlocks_After)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(4);

int main(int argc, char** argv) {
  // The repetitions of all four in random order, unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(),
                   [](const char* a) { return std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0; }))
    args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
