// Selecting at restaurant scale: a table of 10,000 lines tapped on the overview page (selected,
// then deselected), the id map of a status update and its reading back, the print jobs'
// grouping, a box of 10,000 lines on the return page and a data value that the return page
// prunes its selection by; the application's holders and helpers against the literal versions
// they replaced, in the same run.

#include "cores/network/repositories/line_item_repository.h"
#include "cores/services/run_scope.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/providers/app_providers.h"
#include "support/order_answer_generator.h"
#include "support/reference_selection.h"
#include "support/scripted_order_data.h"
#include "utils/app_printer/print_job.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace qzx;

namespace {

// The top-level lines of a restaurant-like answer, as a table box hands them over (combos with
// their parts, the parts new).
const QList<LineItemModel>& tableLines(int count) {
  static std::map<int, QList<LineItemModel>> made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  const OrderTimeResponse answer = OrderTimeUtil::compressDataAPI(makeOrderAnswer(benchOrderAnswerShape(count)));
  QList<LineItemModel> lines;
  for (const auto& call : answer.orderTimes)
    for (LineItemModel line : call.items) {
      if (lines.size() == count) break;
      line.status = 1;
      for (auto& part : line.comboItems) part.status = 1;
      lines << line;
    }
  return made.emplace(count, lines).first->second;
}

// The lines a send hands to a status update: plain lines and the parts of combos.
QList<LineItemModel> sentLines(int count) {
  QList<LineItemModel> sent;
  for (const auto& line : tableLines(count)) {
    if (sent.size() == count) break;
    if (line.comboItems.isEmpty())
      sent << line;
    else
      for (const auto& part : line.comboItems) sent << part;
  }
  sent.resize(std::min<qsizetype>(sent.size(), count));
  return sent;
}

// The waiting lines of a return box and a stock that covers most of them.
struct ReturnBox {
  QList<LineItemModel> lines;
  QList<KitchenDoneModel> stock;
};
const ReturnBox& returnBox(int count) {
  static std::map<int, ReturnBox> made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  ReturnBox box;
  QHash<qint64, qint64> need;
  for (LineItemModel line : sentLines(count)) {
    line.status = 3;
    box.lines << line;
    need[line.itemId] += line.quantityFinal();
  }
  for (auto n = need.cbegin(); n != need.cend(); ++n)
    box.stock << KitchenDoneModel{.menuItemId = n.key(), .name = QStringLiteral("Món"), .quantity = n.value() * 9 / 10};
  return made.emplace(count, box).first->second;
}

// A holder as the page has it: in a container, watched, so every published state is kept.
template <class N>
struct Watched {
  explicit Watched(const NotifierProvider<N>& provider) {
    container.watch(provider, &owner, [](const typename N::State&) {});
    holder = &container.notifier(provider);
  }
  ProviderContainer container;
  QObject owner;
  N* holder = nullptr;
};

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// ---- Overview: a table tapped

void BM_SelectTable_Ours(benchmark::State& state) {
  const auto& lines = tableLines(static_cast<int>(state.range(0)));
  Watched<DashboardNotifier> page(dashboardProvider);
  for (auto _ : state) {
    page.holder->updateItemSelectByTable(lines);
    state.PauseTiming();
    state.counters["selected"] = static_cast<double>(page.holder->state().itemSelecting.size());
    page.holder->resetSelect();
    state.ResumeTiming();
  }
}

void BM_DeselectTable_Ours(benchmark::State& state) {
  const auto& lines = tableLines(static_cast<int>(state.range(0)));
  Watched<DashboardNotifier> page(dashboardProvider);
  for (auto _ : state) {
    state.PauseTiming();
    page.holder->updateItemSelectByTable(lines);
    state.ResumeTiming();
    page.holder->updateItemSelectByTable(lines);
  }
}

void BM_SelectTable_Reference(benchmark::State& state) {
  const auto& lines = tableLines(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceSelection::updateItemSelectByTable(DashboardState{}, lines));
}

void BM_DeselectTable_Reference(benchmark::State& state) {
  const auto& lines = tableLines(static_cast<int>(state.range(0)));
  const DashboardState selected = ReferenceSelection::updateItemSelectByTable(DashboardState{}, lines);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceSelection::updateItemSelectByTable(selected, lines));
}

// ---- Status update: the id map and the lines it names

void BM_IdMap_Ours(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LineItemRepository::buildIdMap(lines));
}

void BM_IdMap_Reference(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceSelection::buildIdMap(lines));
}

// The whole body of a return (status 6): the id map, the kitchens it names, the JSON text.
void BM_ReturnBody_Ours(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const LineItemIdMap map = LineItemRepository::buildIdMap(lines);
    benchmark::DoNotOptimize(rec::dumpJson(LineItemRepository::buildUpdateStatusBody(lines, map, 6, std::nullopt)));
  }
}

void BM_ConsistencyLineItemData_Ours(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  const LineItemIdMap map = LineItemRepository::buildIdMap(lines);
  for (auto _ : state) benchmark::DoNotOptimize(LineItemIdsApiUtils::consistencyLineItemData(lines, map));
}

void BM_ConsistencyLineItemData_Reference(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  const ReferenceSelection::IdMapEntries map = ReferenceSelection::buildIdMap(lines);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceSelection::consistencyLineItemData(lines, map));
}

// ---- Print jobs: lines grouped by printer (kitchen tickets) and by table (return bills)

void BM_GroupByTable_Ours(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        print_job::groupBy<std::optional<TableModel>>(lines, [](const LineItemModel& l) { return l.table; }));
}

void BM_GroupByTable_Reference(benchmark::State& state) {
  const QList<LineItemModel> lines = sentLines(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ReferenceSelection::groupBy<std::optional<TableModel>>(lines, [](const LineItemModel& l) { return l.table; }));
}

// ---- Return page: a box of lines tapped against the kitchen stock

void BM_FinishSelectByList_Ours(benchmark::State& state) {
  const ReturnBox& box = returnBox(static_cast<int>(state.range(0)));
  Watched<FinishNotifier> page(finishProvider);
  for (auto _ : state) {
    page.holder->onSelectLineItemByList(box.lines, box.stock);
    state.PauseTiming();
    state.counters["selected"] = static_cast<double>(page.holder->state().lineItemSelects.size());
    page.holder->_resetSelect();
    state.ResumeTiming();
  }
}

void BM_FinishSelectByList_Reference(benchmark::State& state) {
  const ReturnBox& box = returnBox(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(ReferenceSelection::onSelectLineItemByList(FinishState{}, box.lines, box.stock));
}

void BM_FinishDeselectByList_Ours(benchmark::State& state) {
  const ReturnBox& box = returnBox(static_cast<int>(state.range(0)));
  Watched<FinishNotifier> page(finishProvider);
  for (auto _ : state) {
    state.PauseTiming();
    page.holder->onSelectLineItemByList(box.lines, box.stock);
    state.ResumeTiming();
    page.holder->onSelectLineItemByList(box.lines, box.stock);
  }
}

void BM_FinishDeselectByList_Reference(benchmark::State& state) {
  const ReturnBox& box = returnBox(static_cast<int>(state.range(0)));
  const FinishState selected = ReferenceSelection::onSelectLineItemByList(FinishState{}, box.lines, box.stock);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReferenceSelection::onSelectLineItemByList(selected, box.lines, box.stock));
}

// ---- Return page: a data value while a fifth of the waiting lines are selected

OrderTimeResponse waitingAnswer(int count) {
  OrderTimeResponse answer = OrderTimeUtil::compressDataAPI(makeOrderAnswer(benchOrderAnswerShape(count)));
  for (auto& call : answer.orderTimes)
    for (auto& line : call.items) {
      line.status = 3;
      for (auto& part : line.comboItems) part.status = 3;
    }
  return answer;
}

QList<LineItemModel> everyFifthWaiting(const OrderTimeResponse& answer) {
  QList<LineItemModel> picked;
  const auto byDish = OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, answer.orderTimes).first;
  qsizetype n = 0;
  for (const auto& lines : byDish)
    for (const auto& line : lines)
      if (n++ % 5 == 0) picked << line;
  return picked;
}

void BM_FinishDataValue_Ours(benchmark::State& state) {
  auto answer = std::make_shared<OrderTimeResponse>(waitingAnswer(static_cast<int>(state.range(0))));
  ProviderContainer container({orderDataAnswering(answer)});
  QObject owner;
  container.watch(finishProvider, &owner, [](const FinishState&) {});
  FinishNotifier& holder = container.notifier(finishProvider);
  holder.listenDataChange();
  const QList<LineItemModel> picked = everyFifthWaiting(*answer);
  QList<KitchenDoneModel> plenty;
  for (const auto& line : picked)
    plenty << KitchenDoneModel{.menuItemId = line.itemId, .name = line.name, .quantity = 1000000};
  holder.onSelectLineItemByList(picked, plenty);
  for (auto _ : state) container.refresh(orderTimeForDashboardAndFinishProvider);
  state.counters["selected"] = static_cast<double>(holder.state().lineItemSelects.size());
}

void BM_FinishDataValue_Reference(benchmark::State& state) {
  const OrderTimeResponse answer = waitingAnswer(static_cast<int>(state.range(0)));
  FinishState selected;
  for (const auto& line : everyFifthWaiting(answer)) selected = ReferenceSelection::onSelectLineItem(selected, line);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceSelection::onOrderData(selected, answer));
}

}  // namespace

// The literal versions take seconds at 10,000 lines: a few passes are enough.
#define QZX_OURS(fn) \
  BENCHMARK(fn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least)
#define QZX_REFERENCE(fn)                                                                   \
  BENCHMARK(fn)->Arg(1000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least); \
  BENCHMARK(fn)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least)

QZX_OURS(BM_SelectTable_Ours);
QZX_REFERENCE(BM_SelectTable_Reference);
QZX_OURS(BM_DeselectTable_Ours);
QZX_REFERENCE(BM_DeselectTable_Reference);
QZX_OURS(BM_IdMap_Ours);
QZX_REFERENCE(BM_IdMap_Reference);
QZX_OURS(BM_ReturnBody_Ours);
QZX_OURS(BM_ConsistencyLineItemData_Ours);
QZX_REFERENCE(BM_ConsistencyLineItemData_Reference);
QZX_OURS(BM_GroupByTable_Ours);
QZX_REFERENCE(BM_GroupByTable_Reference);
QZX_OURS(BM_FinishSelectByList_Ours);
QZX_REFERENCE(BM_FinishSelectByList_Reference);
QZX_OURS(BM_FinishDeselectByList_Ours);
QZX_REFERENCE(BM_FinishDeselectByList_Reference);
QZX_OURS(BM_FinishDataValue_Ours);
QZX_REFERENCE(BM_FinishDataValue_Reference);

int main(int argc, char** argv) {
  // Large blocks from the heap from the start, as in a program that has run a while (the C
  // library raises its threshold for mapping blocks of their own after the first large frees):
  // otherwise a figure depends on what ran before it in the same process.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qzx::RunScope::end();  // what the benchmarks made ends while the application stands
  return 0;
}
