// Ticket printing: building and sending kitchen tickets, and the HTML return bill end to end
// (browser start, render, raster, send) into a fake printer on loopback, with its parts.

#include "bench_main.h"
#include "cores/storage/local_storage.h"
#include "support/fake_printer.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/app_printer/app_printer_html_utils.h"
#include "utils/app_printer/app_printer_utils.h"
#include "utils/app_printer/html_to_image.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace qzx;

namespace {

// Every line has status 1, the given printer and one of 20 tables. The name is "Cơm chiên dương
// châu" when i % 3 == 0 and the other dish otherwise, and every fourth line gets a note.
QList<LineItemModel> kitchenLines(int count, const PrinterModel& printer) {
  QList<LineItemModel> lines;
  for (int i = 0; i < count; ++i) {
    LineItemModel l;
    l.id = i + 1;
    l.itemId = 1000 + i % 50;
    l.name = i % 3 ? QStringLiteral("Phở bò tái chín đặc biệt") : QStringLiteral("Cơm chiên dương châu");
    l.quantity = 1 + i % 3;
    l.status = 1;
    l.printer = printer;
    l.unit = QStringLiteral("Tô");
    l.notes = i % 4 == 0 ? QStringLiteral("Không hành, ít bánh") : QString();
    l.timesOrder = 1 + i % 4;
    TableModel t;
    t.id = i % 20 + 1;
    t.name = QStringLiteral("Bàn %1").arg(t.id);
    l.table = t;
    // Every tenth line becomes a combo of two identical table-less parts, each copied from the
    // line itself.
    if (i % 10 == 0) {
      LineItemModel part = l;
      part.id = 100000 + i;
      part.name = QStringLiteral("Nước mía");
      part.unit = QStringLiteral("Ly");
      part.table.reset();
      l.comboItems = {part, part};
    }
    lines << l;
  }
  return lines;
}

struct Setup {
  // The temporary directory backs LocalStorage for as long as the Setup lives.
  QTemporaryDir dir;
  Setup() {
    LocalStorage::initialize(dir.path());
    LocalStorage::setApiUrl(QStringLiteral("http://127.0.0.1:8080/"));
    RestaurantModel r;
    r.id = 1;
    r.name = QStringLiteral("Nhà hàng Hương Việt");
    r.address = QStringLiteral("25 Hàng Bài, Hoàn Kiếm, Hà Nội");
    LoginResponse login;
    login.restaurant = r;
    LocalStorage::setDataLogin(login);
    AppSettings s;
    // The app settings select AppPrinterSettingType::withHtml for printing.
    s.appPrinterType = AppPrinterSettingType::withHtml;
    LocalStorage::setAppSettings(s);
  }
};

void BM_KitchenTicketBytes(benchmark::State& state) {
  Setup setup;
  const auto lines = kitchenLines(static_cast<int>(state.range(0)), PrinterModel{});
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& l : lines) {
      // Only top-level lines are passed here, and each of them has a table, so l.table can be
      // dereferenced.
      const QByteArray ticket = AppPrinterUtils::_generatorBill({l}, l.notes, l.table->name, std::nullopt, true);
      bytes += ticket.size();
      benchmark::DoNotOptimize(ticket.constData());
    }
  }
  // The counter is the mean ticket size: the total bytes of the last iteration divided by the
  // number of lines, for example divided by 1000.
  state.counters["ticket_bytes"] = static_cast<double>(bytes) / static_cast<double>(lines.size());
}

void BM_KitchenTicketsPrinted(benchmark::State& state) {
  Setup setup;
  FakePrinter printer;
  const auto lines = kitchenLines(static_cast<int>(state.range(0)), printer.printer());
  for (auto _ : state) {
    // QCoro::waitFor runs the print to completion. A non-empty result means some lines were not
    // printed.
    const auto left = QCoro::waitFor(AppPrinterCommon::printItems(lines));
    if (!left.isEmpty()) state.SkipWithError("tickets left unprinted");
    // Waiting for the fake printer to see every connection closed, and clearing it, is kept out of
    // the time, so each round starts with an empty printer.
    state.PauseTiming();
    printer.waitForClosed(printer.connectionCount());
    printer.clear();
    state.ResumeTiming();
  }
}

QList<LineItemModel> billLines(const PrinterModel& printer) {
  auto lines = kitchenLines(6, printer);
  // All six lines share the first line's table. The first line also carries the order-time note
  // and the order-time id 11.
  for (auto& l : lines) l.table = lines.first().table;  // one table, one bill
  lines[0].noteOrderTime = QStringLiteral("Khách dị ứng đậu phộng");
  lines[0].orderTimeId = 11;
  return lines;
}

QString billHtml() {
  const auto lines = billLines(PrinterModel{});
  // The bill document is built once per caller from the same six lines at the current time.
  return AppPrinterHtmlUtils::htmlDocument(lines, AppPrinterCommon::getNotesOrderTime(lines), lines.first().table->name,
                                           16, QDateTime::currentDateTime());
}

void printOneBill(benchmark::State& state, FakePrinter& printer, const QList<LineItemModel>& lines) {
  // A non-empty result means the bill did not print, and the run is marked with an error.
  const auto left = QCoro::waitFor(AppPrinterCommon::printBillReturnItems(lines, printer.printer()));
  if (!left.isEmpty()) state.SkipWithError("HTML bill not printed (is chromium installed?)");
}

// The first bill of a run: the browser starts inside the measured time.
void BM_HtmlBillFirst(benchmark::State& state) {
  Setup setup;
  FakePrinter printer;
  const auto lines = billLines(printer.printer());
  for (auto _ : state) {
    state.PauseTiming();
    // Shutdown is paused, so the following print has to start the browser inside the measured
    // time.
    HtmlToImage::instance().shutdown();
    state.ResumeTiming();
    printOneBill(state, printer, lines);
  }
}

// Later bills reuse the running browser: on its kept page (range 1), or on a new page for each
// bill as before (range 0).
void BM_HtmlBillLater(benchmark::State& state) {
  Setup setup;
  FakePrinter printer;
  const auto lines = billLines(printer.printer());
  auto& renderer = HtmlToImage::instance();
  // range(1) keeps one page, and range(0) opens a page per document. The mode is set back to Kept
  // at the end, so later benchmarks in the same run find Kept.
  renderer.setPages(state.range(0) ? HtmlToImage::Pages::Kept : HtmlToImage::Pages::OnePerDocument);
  printOneBill(state, printer, lines);  // start the browser outside the measured time
  for (auto _ : state) printOneBill(state, printer, lines);
  renderer.setPages(HtmlToImage::Pages::Kept);
}

// The parts of a later bill: the browser's picture, and turning it into the printer's raster.
void BM_HtmlBillPictureOnly(benchmark::State& state) {
  Setup setup;
  auto& renderer = HtmlToImage::instance();
  renderer.setPages(state.range(0) ? HtmlToImage::Pages::Kept : HtmlToImage::Pages::OnePerDocument);
  const QString html = billHtml();
  // One render before the loop checks that a picture can be made and starts the browser outside
  // the timed loop.
  if (QCoro::waitFor(renderer.render(html)).isEmpty()) state.SkipWithError("no picture (is chromium installed?)");
  for (auto _ : state) benchmark::DoNotOptimize(QCoro::waitFor(renderer.render(html)));
  renderer.setPages(HtmlToImage::Pages::Kept);
}

void BM_HtmlBillRasterOnly(benchmark::State& state) {
  Setup setup;
  // The PNG is rendered once, so the loop times only rasterTicket.
  const QByteArray png = QCoro::waitFor(HtmlToImage::instance().render(billHtml()));
  if (png.isEmpty()) state.SkipWithError("no picture (is chromium installed?)");
  for (auto _ : state) benchmark::DoNotOptimize(AppPrinterHtmlUtils::rasterTicket(png, 558));
}

}  // namespace

// Each benchmark runs with 1000 lines.
BENCHMARK(BM_KitchenTicketBytes)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenTicketsPrinted)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlBillFirst)->Iterations(3)->Unit(benchmark::kMillisecond);
// The two page modes, each with ten iterations.
BENCHMARK(BM_HtmlBillLater)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlBillPictureOnly)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlBillRasterOnly)->Iterations(10)->Unit(benchmark::kMillisecond);

// No preparation is needed beyond the shared main.
int main(int argc, char** argv) { return qzx::bench::runWidgetBenchmarks(argc, argv); }
