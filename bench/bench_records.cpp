// Reading a large order-time answer into records and writing it back.

#include "cores/network/responses/responses.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace qzx;

namespace {

// An answer of `lines` lines, four per order call, every tenth line a combo with two parts.
std::string buildAnswer(int lines) {
  Json calls = Json::array();
  int id = 1;
  for (int call = 0; id <= lines; ++call) {
    Json lineItems = Json::array();
    for (int k = 0; k < 4 && id <= lines; ++k, ++id) {
      Json line = {{"id", id},
                   {"item_id", 1000 + id % 37},
                   {"name", "Phở bò tái chín đặc biệt"},
                   {"quantity", 1 + id % 3},
                   {"status", 1 + id % 5},
                   {"status_cook", false},
                   {"printer", {{"name", "Bếp nóng"}, {"ip", "192.168.1.50"}, {"port", 9100}}},
                   {"unit", "Tô"},
                   {"notes", "Không hành, ít bánh"},
                   {"description", ""},
                   {"cancel", id % 17 == 0},
                   {"quantity_cancel", 0},
                   {"times_order", 1 + call % 4},
                   {"category_name", "Món nước"},
                   {"table", {{"id", call % 10 + 1}, {"name", "Bàn " + std::to_string(call % 10 + 1)}}},
                   {"order_time_id", call + 1}};
      if (id % 10 == 0) {
        Json parts = Json::array();
        for (int p = 0; p < 2; ++p)
          parts.push_back({{"id", 900000 + id * 2 + p}, {"item_id", 5000 + p}, {"name", "Phần combo"},
                           {"quantity", 1}, {"status", 1}, {"parent_id", id}, {"order_time_id", call + 1}});
        line["combo_items"] = parts;
      }
      lineItems.push_back(line);
    }
    calls.push_back({{"id", call + 1},
                     {"line_items", lineItems},
                     {"created_at", "2024-12-06 08:05:00"},
                     {"table_order", {{"id", call % 10 + 1}, {"name", "Bàn " + std::to_string(call % 10 + 1)}}},
                     {"waiter", {{"user_name", "nv01"}, {"full_name", "Nguyễn Văn A"}}},
                     {"notes", "Khách quen"},
                     {"times_order", 1 + call % 4}});
  }
  Json answer = {{"message", "ok"}, {"data", calls}, {"kitchen_done", Json::array()}};
  return answer.dump();
}

void BM_ParseOrderTimeAnswer(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto response = OrderTimeResponse::fromJson(Json::parse(text));
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["answer_MB"] = static_cast<double>(text.size()) / 1e6;
}

// The two halves of the parse: the JSON text to the document, and the document to the records.
void BM_ParseJsonDocumentOnly(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Json document = Json::parse(text);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_RecordsFromParsedDocument(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  const Json document = Json::parse(text);
  for (auto _ : state) {
    auto response = OrderTimeResponse::fromJson(document);
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// A value in kB from /proc/self/status ("VmRSS", "VmHWM").
double statusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      std::istringstream fields(line.substr(key.size() + 1));
      double kb = 0;
      fields >> kb;
      return kb;
    }
  }
  return 0;
}

// What holding the open lines costs: the answer's records, the reshaped data set and every view,
// as the display keeps them between reloads. Reports the resident size with all of it held, the
// part it adds, and the peak of the process (the parse's document included).
void BM_ResidentWithOpenLines(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  double before = 0, held = 0;
  for (auto _ : state) {
    before = statusKb("VmRSS");
    const auto response = OrderTimeResponse::fromJson(Json::parse(text));
    const auto shaped = OrderTimeUtil::compressDataAPI(response);
    const auto byDish = OrderTimeUtil::getDataViewByDish(DataByDishKey::dashboard, shaped.orderTimes);
    const auto cooking = OrderTimeUtil::getDataViewByDish(DataByDishKey::cookingStart, shaped.orderTimes);
    const auto byTable = OrderTimeUtil::getDataViewByTable(shaped.orderTimes);
    const auto cancels = OrderTimeUtil::getRequestCancelByTable(shaped.orderTimes);
    held = statusKb("VmRSS");
    benchmark::DoNotOptimize(byDish);
    benchmark::DoNotOptimize(cooking);
    benchmark::DoNotOptimize(byTable);
    benchmark::DoNotOptimize(cancels);
  }
  state.counters["resident_MB"] = held / 1024;
  state.counters["added_MB"] = (held - before) / 1024;
  state.counters["peak_MB"] = statusKb("VmHWM") / 1024;
}

void BM_WriteOrderTimeAnswer(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  const auto response = OrderTimeResponse::fromJson(Json::parse(text));
  std::size_t written = 0;
  for (auto _ : state) {
    const std::string out = response.toJson().dump();
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
  state.counters["written_MB"] = static_cast<double>(written) / 1e6;
}

}  // namespace

BENCHMARK(BM_ParseOrderTimeAnswer)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonDocumentOnly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsFromParsedDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOrderTimeAnswer)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentWithOpenLines)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
