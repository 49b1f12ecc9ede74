// Reading a large order-time answer into records and writing it back, the document path and the
// direct path side by side.

#include "cores/network/repositories/repository_support.h"
#include "cores/network/responses/responses.h"
#include "cores/network/rest_client.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace qzx;

namespace {

// An answer of `lines` lines, four per order call, every tenth line a combo with two parts.
Json buildAnswerDocument(int lines) {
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
  return {{"message", "ok"}, {"data", calls}, {"kitchen_done", Json::array()}};
}

std::string buildAnswer(int lines) { return buildAnswerDocument(lines).dump(); }

// The two readers side by side: through a document (the program's reader of text the fast parser
// refuses), and straight from the text.
void BM_ReadAnswerThroughDocument(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto response = OrderTimeResponse::fromJson(rec::parseJson(text));
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["answer_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ReadAnswerDirect(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto response = rec::fromJsonText<OrderTimeResponse>(text);
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The answer as a server that writes ASCII only sends it, every other letter a \u escape (range
// 0); the same with a lone surrogate before every dish name, which the fast parser refuses until
// the reader has written them as \ufffd (range 1).
void BM_ReadAnswerDirectAllEscaped(benchmark::State& state) {
  std::string text = buildAnswerDocument(10000).dump(-1, ' ', true);
  if (state.range(0)) {
    const std::string name = "\"name\":\"Ph";
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + name.size() + 6))
      text.insert(at + name.size() - 2, "\\ud83c");
  }
  for (auto _ : state) {
    auto response = rec::fromJsonText<OrderTimeResponse>(text);
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["answer_MB"] = static_cast<double>(text.size()) / 1e6;
}

// From the body bytes as the REST client hands them over (decoded for the call recorder either
// way): the old path took the decoded text to UTF-8 again for the document (range 0), the new
// one reads the bytes (range 1).
void BM_AnswerBodyToRecords(benchmark::State& state) {
  const QByteArray bytes = QByteArray::fromStdString(buildAnswer(10000));
  const QString contentType = QStringLiteral("application/json; charset=utf-8");
  for (auto _ : state) {
    HttpResponse response;
    response.statusCode = 200;
    response.headers.insert(QStringLiteral("content-type"), contentType);
    response.bodyBytes = bytes;
    response.body = RestClient::decodeBody(bytes, contentType);
    auto records = state.range(0) ? repository_support::readBody<OrderTimeResponse>(response)
                                  : OrderTimeResponse::fromJson(repository_support::bodyObject(response));
    benchmark::DoNotOptimize(records);
  }
}

// The halves of the old path: the JSON text to the document, and the document to the records.
void BM_ParseJsonDocumentOnly(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Json document = rec::parseJson(text);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_RecordsFromParsedDocument(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  const Json document = rec::parseJson(text);
  for (auto _ : state) {
    auto response = OrderTimeResponse::fromJson(document);
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The floors of the two candidate ways to read without a document: the validating parse alone
// (the new path's first step), and nlohmann's event parser with a handler that keeps nothing
// (what a reader on its events could not go below).
void BM_FastParseOnly(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto parsed = rec::JsonText::parse(text);
    if (!parsed) state.SkipWithError("refused");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

struct DiscardingEvents : nlohmann::json_sax<Json> {
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void BM_EventParseOnly(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DiscardingEvents events;
    const bool ok = Json::sax_parse(text, &events);
    if (!ok) state.SkipWithError("refused");
    benchmark::DoNotOptimize(ok);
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
// part it adds, and the peak of the process (the reader's parser and its kept buffers included).
void BM_ResidentWithOpenLines(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  double before = 0, held = 0;
  for (auto _ : state) {
    before = statusKb("VmRSS");
    const auto response = rec::fromJsonText<OrderTimeResponse>(text);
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

// Old and new writers side by side: through the document, and straight to the text.
void BM_WriteAnswerThroughDocument(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  const auto response = rec::fromJsonText<OrderTimeResponse>(text);
  std::size_t written = 0;
  for (auto _ : state) {
    const std::string out = response.toJson().dump();
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
  state.counters["written_MB"] = static_cast<double>(written) / 1e6;
}

void BM_WriteAnswerDirect(benchmark::State& state) {
  const std::string text = buildAnswer(static_cast<int>(state.range(0)));
  const auto response = rec::fromJsonText<OrderTimeResponse>(text);
  std::size_t written = 0;
  for (auto _ : state) {
    const std::string out = response.toJsonText();
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}

}  // namespace

BENCHMARK(BM_ReadAnswerThroughDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAnswerDirect)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAnswerDirectAllEscaped)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerBodyToRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonDocumentOnly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsFromParsedDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAnswerThroughDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAnswerDirect)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentWithOpenLines)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
