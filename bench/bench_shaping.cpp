// Reshaping an order answer and drawing every view from it (by dish for each role, by table,
// cancel requests by table): the application's indexed code against the literal full scan.

#include "support/order_answer_generator.h"
#include "support/reference_order_time_util.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace qzx;

namespace {

constexpr DataByDishKey kRoles[] = {DataByDishKey::dashboard, DataByDishKey::cookingStart,
                                    DataByDishKey::cookingFinish, DataByDishKey::finish};

const OrderTimeResponse& answerOf(int lines) {
  static std::map<int, OrderTimeResponse> answers;
  auto it = answers.find(lines);
  if (it == answers.end()) it = answers.emplace(lines, makeOrderAnswer(benchOrderAnswerShape(lines))).first;
  return it->second;
}

template <class Compress, class ByDish, class ByTable, class CancelByTable>
void reshapeAndView(benchmark::State& state, Compress compress, ByDish byDish, ByTable byTable,
                    CancelByTable cancelByTable) {
  const OrderTimeResponse& answer = answerOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const OrderTimeResponse shaped = compress(answer);
    for (const auto role : kRoles) benchmark::DoNotOptimize(byDish(role, shaped.orderTimes));
    benchmark::DoNotOptimize(byTable(shaped.orderTimes));
    benchmark::DoNotOptimize(cancelByTable(shaped.orderTimes));
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
}

void BM_ReshapeAndViews_Ours(benchmark::State& state) {
  reshapeAndView(state, OrderTimeUtil::compressDataAPI, OrderTimeUtil::getDataViewByDish,
                 OrderTimeUtil::getDataViewByTable, OrderTimeUtil::getRequestCancelByTable);
}

void BM_ReshapeAndViews_Reference(benchmark::State& state) {
  reshapeAndView(
      state, [](const OrderTimeResponse& a) { return ReferenceOrderTimeUtil::compressDataAPI(a); },
      ReferenceOrderTimeUtil::getDataViewByDish, ReferenceOrderTimeUtil::getDataViewByTable,
      ReferenceOrderTimeUtil::getRequestCancelByTable);
}

// The two halves of our figure, to see where the time goes.
void BM_Reshape_Ours(benchmark::State& state) {
  const OrderTimeResponse& answer = answerOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(OrderTimeUtil::compressDataAPI(answer));
}

void BM_Views_Ours(benchmark::State& state) {
  const OrderTimeResponse shaped = OrderTimeUtil::compressDataAPI(answerOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    for (const auto role : kRoles) benchmark::DoNotOptimize(OrderTimeUtil::getDataViewByDish(role, shaped.orderTimes));
    benchmark::DoNotOptimize(OrderTimeUtil::getDataViewByTable(shaped.orderTimes));
    benchmark::DoNotOptimize(OrderTimeUtil::getRequestCancelByTable(shaped.orderTimes));
  }
}

// The machine is shared: the least of the repetitions is the figure least disturbed by others.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_ReshapeAndViews_Ours)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_ReshapeAndViews_Reference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
// The full scan at 50,000 lines takes seconds per pass.
BENCHMARK(BM_ReshapeAndViews_Reference)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_Reshape_Ours)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(BM_Views_Ours)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);

BENCHMARK_MAIN();
