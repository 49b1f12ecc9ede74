// A banquet on one table: one order call of 500 to 4,000 lines, so that one box holds them all.
// On the overview (by order call and by table), the kitchen page (the dish's box opened, and the
// confirmation dialog of "Chọn nấu") and the return page (by table and by dish): the box built,
// laid out and drawn until the UI thread is idle, and a new value of the data set that changes
// one line of it, from the reload to the page drawn again. Each figure is the median of a few
// runs, in wall time and in the UI thread's processor time. A size whose smaller neighbour took
// longer than the cut is not run (its row says so). The lines also arrive at once on a page that
// showed the table with one line, as a notice brings them.

#include "bench_main.h"
#include "cores/storage/local_storage.h"
#include "features/navigation/navigator.h"
#include "features/navigation/notices.h"
#include "features/pages/cooking/confirm_cooking_widget.h"
#include "features/pages/cooking/cook_start_widget.h"
#include "features/pages/cooking/cooking_page.h"
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/dashboard_page.h"
#include "features/pages/dashboard/line_food_widget.h"
#include "features/pages/finish/finish_line_item_widget.h"
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_page.h"
#include "features/pages/finish/finish_view_by_dish_widget.h"
#include "features/pages/finish/finish_view_by_table_widget.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_theme.h"
#include "features/theme/responsive.h"
#include "features/widgets/filled_button.h"
#include "support/demo_data.h"
#include "utils/order_time_util.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qzx;

namespace {

// Sizes above this many seconds for their smaller neighbour (a quarter of their lines and up to a
// sixteenth of their time) are cut, so that a run at quadratic code still ends.
constexpr double kCutSeconds = 30;
// Runs of one figure: at most this many, and no more once this much time went into them.
constexpr int kMostRuns = 5;
constexpr double kRunsSeconds = 20;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The dishes of the banquet: short and long names, so that some rows wrap.
const QStringList& dishNames() {
  static const QStringList names = {
      QStringLiteral("Phở bò tái"),
      QStringLiteral("Gỏi cuốn tôm thịt"),
      QStringLiteral("Lẩu hải sản chua cay đặc biệt của nhà hàng cho bàn tiệc"),
      QStringLiteral("Cơm chiên"),
      QStringLiteral("Bò lúc lắc khoai tây chiên sốt tiêu đen"),
      QStringLiteral("Chè"),
  };
  return names;
}

// One order call of `lines` lines at one table, all of one status; every third line has a note
// and one in seven a long one. `oneDish`: every line is the same dish (one box per dish too).
// `version` changes the quantity of the first line alone; `now` is when the call was made, plus 12 minutes.
// `ownNotes`: every line has a note of its own instead, so that no two rows are alike.
OrderTimeResponse banquet(int lines, qint64 status, bool oneDish, int version, const DateTime& now,
                          bool ownNotes = false) {
  const TableModel table{.id = 70, .name = QStringLiteral("Tiệc cưới")};
  OrderTimeModel call;
  call.id = 7001;
  call.table = table;
  call.timesOrder = 1;
  call.time = now.addMicroseconds(-12LL * 60'000'000);
  call.notes = QStringLiteral("Tiệc 400 khách, ra món theo thứ tự");
  for (int i = 0; i < lines; ++i) {
    LineItemModel line;
    line.id = 700000 + i;
    const int dish = oneDish ? 0 : i % int(dishNames().size());
    line.itemId = 1 + dish;
    line.name = dishNames()[dish];
    line.quantity = 1 + i % 3 + (i == 0 ? version : 0);
    line.status = status;
    if (i % 3 == 0) line.notes = QStringLiteral("Ít cay");
    if (i % 7 == 0) line.notes = QStringLiteral("Không hành, không rau mùi, nước dùng để riêng, mang ra cùng lúc");
    if (ownNotes) line.notes = QStringLiteral("Khách số %1: ít cay, không hành").arg(i + 1);
    line.table = table;
    line.orderTimeId = call.id;
    line.time = call.time;
    line.timesOrder = 1;
    call.items << line;
  }
  OrderTimeResponse answer;
  answer.orderTimes << call;
  return OrderTimeUtil::compressDataAPI(answer);
}

void loadAssets() {
  static bool done = false;
  if (done) return;
  done = true;
  AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
  AppTheme::loadFonts(QStringLiteral(QZX_DATA_DIR "/assets"));
  Responsive::setWindowSize(Responsive::designSize);
}

// Until the UI thread is idle: the posted events (layouts among them), the timers due, then one
// full paint of the window.
void idle(QWidget* window) {
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  window->repaint();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void spin(const std::function<bool()>& done, int ms = 600000) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The window of the program: theme, navigator and notice layer, 1280 x 720.
struct Window {
  QTemporaryDir dir;
  QWidget frame;
  Navigator* navigator = nullptr;
  Window() {
    loadAssets();
    LocalStorage::initialize(dir.path());
    DemoData::LoginSetup login;
    login.manager = true;
    LocalStorage::setDataLogin(LoginResponse::fromJson(DemoData::loginAnswer(login)));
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
  ~Window() { clear(); }
  void clear() {
    navigator->setRootPage(new QWidget);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// A page of the kitchen display over a data set answered from memory, `version` choosing the
// value of the first line.
struct Page {
  enum class Kind { overview, kitchen, finish };
  Kind kind;
  int lines;
  int version = 0;
  bool ownNotes = false;
  const DateTime now = DateTime::now();
  std::unique_ptr<ProviderContainer> container;
  QObject keeper;
  Window window;

  Page(Kind kind, int lines) : kind(kind), lines(lines) {
    const auto& set = kind == Kind::kitchen ? orderTimeForCookingProvider : orderTimeForDashboardAndFinishProvider;
    container = std::make_unique<ProviderContainer>(
        QList<ProviderOverride>{set.overrideWith([this](ProviderRef) -> QCoro::Task<OrderTimeResponse> {
          const qint64 status = this->kind == Kind::overview  ? LineStatus::newOrder
                                : this->kind == Kind::kitchen ? LineStatus::sentToKitchen
                                                              : LineStatus::cooked;
          co_return banquet(this->lines, status, this->kind != Kind::overview, version, now, ownNotes);
        })});
    // The data set holds its value before the page comes, as after the shell's first load.
    container->watch(set, &keeper, [](const auto&) {});
    if (kind == Kind::overview) container->watch(dashboardProvider, &keeper, [](const auto&) {});
    if (kind == Kind::finish) container->watch(finishProvider, &keeper, [](const auto&) {});
    spin([&] { return !container->read(set).isLoading(); }, 60000);
  }
};

// The figures of one benchmark: median wall and thread time of its runs.
struct Runs {
  std::vector<double> wall, cpu;
  QElapsedTimer spent;
  Runs() { spent.start(); }
  bool more() const { return wall.empty() || (int(wall.size()) < kMostRuns && spent.elapsed() < kRunsSeconds * 1000); }
  template <typename F>
  void measure(F&& run) {
    QElapsedTimer timer;
    const double cpu0 = threadSeconds();
    timer.start();
    run();
    wall.push_back(double(timer.nsecsElapsed()) / 1e9);
    cpu.push_back(threadSeconds() - cpu0);
  }
};

// The sizes' times of each benchmark so far, to cut what would run for minutes.
std::map<std::string, std::map<int, double>>& taken() {
  static std::map<std::string, std::map<int, double>> times;
  return times;
}

bool cut(benchmark::State& state, const std::string& family, int lines) {
  const auto& times = taken()[family];
  for (const auto& [smaller, seconds] : times) {
    if (smaller < lines && seconds > kCutSeconds) {
      state.SkipWithError(
          ("cut: " + std::to_string(smaller) + " lines took " + std::to_string(int(seconds)) + " s").c_str());
      return true;
    }
  }
  return false;
}

void report(benchmark::State& state, const std::string& family, int lines, const Runs& runs, int shownRows) {
  const double wall = median(runs.wall);
  taken()[family][lines] = wall;
  for (auto _ : state) state.SetIterationTime(wall);
  state.counters["lines"] = lines;
  state.counters["runs"] = double(runs.wall.size());
  state.counters["wall_ms"] = wall * 1e3;
  state.counters["cpu_ms"] = median(runs.cpu) * 1e3;
  state.counters["rows_built"] = shownRows;
}

// ---- Overview ------------------------------------------------------------------------------

const DashboardViewType kViews[] = {DashboardViewType::orderTime, DashboardViewType::table};

bool lineShown(QWidget* page, qint64 lineId, int quantity) {
  for (auto* row : page->findChildren<LineFoodWidget*>())
    if (row->line().id == lineId && row->line().quantityFinal() == quantity && row->isVisible()) return true;
  return false;
}

DashboardPage* openOverview(Page& station, DashboardViewType view) {
  auto* page = new DashboardPage(*station.container);
  station.window.navigator->setRootPage(page);
  spin([&] { return page->shows() == DashboardPage::Shows::content; });
  if (view != DashboardViewType::orderTime) station.container->notifier(dashboardProvider).changeViewType(view);
  spin([&] { return !page->view()->builtBoxes().isEmpty() && lineShown(page, 700000, 1 + station.version); });
  idle(&station.window.frame);
  return page;
}

void overviewBox(benchmark::State& state, bool ownNotes) {
  const int lines = int(state.range(0));
  const DashboardViewType view = kViews[state.range(1)];
  const std::string family = "overview_box_" + std::to_string(state.range(1)) + (ownNotes ? "_notes" : "");
  if (cut(state, family, lines)) return;
  Page station(Page::Kind::overview, lines);
  station.ownNotes = ownNotes;
  station.container->refresh(orderTimeForDashboardAndFinishProvider);
  spin([&] { return !station.container->read(orderTimeForDashboardAndFinishProvider).isLoading(); }, 60000);
  // The view is chosen once before, so that the page opens on it.
  station.container->notifier(dashboardProvider).changeViewType(view);
  Runs runs;
  int rows = 0;
  while (runs.more()) {
    DashboardPage* page = nullptr;
    runs.measure([&] { page = openOverview(station, view); });
    rows = int(page->findChildren<LineFoodWidget*>().size());
    station.window.clear();
  }
  report(state, family, lines, runs, rows);
}

void BM_OverviewBox(benchmark::State& state) { overviewBox(state, false); }
// The worst case of the rows' heights: none alike, every row measured.
void BM_OverviewBoxOwnNotes(benchmark::State& state) { overviewBox(state, true); }

void BM_OverviewOneLine(benchmark::State& state) {
  const int lines = int(state.range(0));
  const DashboardViewType view = kViews[state.range(1)];
  const std::string family = "overview_line_" + std::to_string(state.range(1));
  if (cut(state, family, lines)) return;
  Page station(Page::Kind::overview, lines);
  station.container->notifier(dashboardProvider).changeViewType(view);
  DashboardPage* page = openOverview(station, view);
  Runs runs;
  while (runs.more()) {
    runs.measure([&] {
      station.version = 1 - station.version;
      station.container->refresh(orderTimeForDashboardAndFinishProvider);
      spin([&] { return !page->isRedrawPending() && lineShown(page, 700000, 1 + station.version); });
      idle(&station.window.frame);
    });
  }
  report(state, family, lines, runs, int(page->findChildren<LineFoodWidget*>().size()));
}

// The page open on the table with one line; a new value brings it all the banquet's lines.
template <typename Open, typename Shown>
void arrive(benchmark::State& state, const std::string& family, Page& station, Open open, Shown shown,
            const std::function<void()>& refresh) {
  const int lines = station.lines;
  station.lines = 1;
  QWidget* page = open();
  Runs runs;
  while (runs.more()) {
    runs.measure([&] {
      station.lines = lines;
      refresh();
      spin([&] { return shown(page, lines); });
      idle(&station.window.frame);
    });
    station.lines = 1;
    refresh();
    spin([&] { return shown(page, 1); });
    idle(&station.window.frame);
  }
  station.lines = lines;
  report(state, family, lines, runs, 0);
}

void BM_OverviewLinesArrive(benchmark::State& state) {
  const int lines = int(state.range(0));
  const DashboardViewType view = kViews[state.range(1)];
  const std::string family = "overview_arrive_" + std::to_string(state.range(1));
  if (cut(state, family, lines)) return;
  Page station(Page::Kind::overview, lines);
  station.container->notifier(dashboardProvider).changeViewType(view);
  DashboardPage* page = nullptr;
  int before = 0;
  arrive(
      state, family, station, [&] { return page = openOverview(station, view); },
      [&](QWidget*, int count) {
        const auto data = station.container->read(orderTimeForDashboardAndFinishProvider).valueOrNone();
        return data && !data->orderTimes.isEmpty() && data->orderTimes.first().items.size() == count &&
               page->redrawCount() > before && !page->isRedrawPending();
      },
      [&] {
        before = page->redrawCount();
        station.container->refresh(orderTimeForDashboardAndFinishProvider);
      });
}

// ---- Kitchen -------------------------------------------------------------------------------

CookingPage* openKitchen(Page& station) {
  auto* page = new CookingPage(*station.container);
  station.window.navigator->setRootPage(page);
  spin([&] { return page->startWidget() && !page->startWidget()->boxes().isEmpty(); });
  BoxDishCookingWidget* box = page->startWidget()->boxes().first();
  if (!box->isExpanded()) box->setExpanded(true);
  idle(&station.window.frame);
  return page;
}

int dishLines(QWidget* page) { return int(page->findChildren<QWidget*>(QStringLiteral("dishLine")).size()); }

void BM_KitchenBox(benchmark::State& state) {
  const int lines = int(state.range(0));
  if (cut(state, "kitchen_box", lines)) return;
  Page station(Page::Kind::kitchen, lines);
  Runs runs;
  int rows = 0;
  while (runs.more()) {
    CookingPage* page = nullptr;
    runs.measure([&] { page = openKitchen(station); });
    rows = dishLines(page);
    station.window.clear();
  }
  report(state, "kitchen_box", lines, runs, rows);
}

void BM_KitchenOneLine(benchmark::State& state) {
  const int lines = int(state.range(0));
  if (cut(state, "kitchen_line", lines)) return;
  Page station(Page::Kind::kitchen, lines);
  CookingPage* page = openKitchen(station);
  Runs runs;
  while (runs.more()) {
    runs.measure([&] {
      station.version = 1 - station.version;
      station.container->refresh(orderTimeForCookingProvider);
      spin([&] {
        CookStartWidget* start = page->startWidget();
        if (!start || start->boxes().isEmpty()) return false;
        const BoxDishCookingWidget* box = start->boxes().first();
        return box->isExpanded() && !box->sources().isEmpty() &&
               box->sources().first().quantityFinal() == 1 + station.version;
      });
      idle(&station.window.frame);
    });
  }
  report(state, "kitchen_line", lines, runs, dishLines(page));
}

void BM_KitchenLinesArrive(benchmark::State& state) {
  const int lines = int(state.range(0));
  if (cut(state, "kitchen_arrive", lines)) return;
  Page station(Page::Kind::kitchen, lines);
  CookingPage* page = nullptr;
  arrive(
      state, "kitchen_arrive", station, [&] { return page = openKitchen(station); },
      [&](QWidget*, int count) {
        CookStartWidget* start = page->startWidget();
        if (!start || start->boxes().isEmpty()) return false;
        const BoxDishCookingWidget* box = start->boxes().first();
        return box->isExpanded() && box->sources().size() == count;
      },
      [&] { station.container->refresh(orderTimeForCookingProvider); });
}

// "Chọn nấu": the dialog with every line ticked, opened and drawn.
void BM_KitchenConfirmDialog(benchmark::State& state) {
  const int lines = int(state.range(0));
  if (cut(state, "kitchen_confirm", lines)) return;
  Page station(Page::Kind::kitchen, lines);
  CookingPage* page = openKitchen(station);
  Runs runs;
  int rows = 0;
  while (runs.more()) {
    runs.measure([&] {
      QTest::mouseClick(page->startWidget()->startAllButton(), Qt::LeftButton);
      spin([&] { return station.window.frame.findChild<ConfirmCookingWidget*>() != nullptr; });
      idle(&station.window.frame);
    });
    auto* dialog = station.window.frame.findChild<ConfirmCookingWidget*>();
    rows = int(dialog->findChildren<ConfirmCookingLineRow*>().size());
    station.window.navigator->closeRoute(dialog);
    spin([&] { return station.window.frame.findChild<ConfirmCookingWidget*>() == nullptr; }, 5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  report(state, "kitchen_confirm", lines, runs, rows);
}

// ---- Return page ---------------------------------------------------------------------------

const FinishViewType kFinishViews[] = {FinishViewType::table, FinishViewType::dish};

bool finishLineShown(QWidget* page, qint64 lineId, int quantity) {
  for (auto* row : page->findChildren<FinishLineItemWidget*>())
    if (row->line().id == lineId && row->need() == quantity && row->isVisible()) return true;
  return false;
}

FinishPage* openFinish(Page& station) {
  auto* page = new FinishPage(*station.container);
  station.window.navigator->setRootPage(page);
  spin([&] { return finishLineShown(page, 700000, 1 + station.version); });
  idle(&station.window.frame);
  return page;
}

void BM_FinishBox(benchmark::State& state) {
  const int lines = int(state.range(0));
  const std::string family = "finish_box_" + std::to_string(state.range(1));
  if (cut(state, family, lines)) return;
  Page station(Page::Kind::finish, lines);
  station.container->notifier(finishProvider).changeTypeView(kFinishViews[state.range(1)]);
  Runs runs;
  int rows = 0;
  while (runs.more()) {
    FinishPage* page = nullptr;
    runs.measure([&] { page = openFinish(station); });
    rows = int(page->findChildren<FinishLineItemWidget*>().size());
    station.window.clear();
  }
  report(state, family, lines, runs, rows);
}

void BM_FinishOneLine(benchmark::State& state) {
  const int lines = int(state.range(0));
  const std::string family = "finish_line_" + std::to_string(state.range(1));
  if (cut(state, family, lines)) return;
  Page station(Page::Kind::finish, lines);
  station.container->notifier(finishProvider).changeTypeView(kFinishViews[state.range(1)]);
  FinishPage* page = openFinish(station);
  Runs runs;
  while (runs.more()) {
    runs.measure([&] {
      station.version = 1 - station.version;
      station.container->refresh(orderTimeForDashboardAndFinishProvider);
      spin([&] { return finishLineShown(page, 700000, 1 + station.version); });
      idle(&station.window.frame);
    });
  }
  report(state, family, lines, runs, int(page->findChildren<FinishLineItemWidget*>().size()));
}

void BM_FinishLinesArrive(benchmark::State& state) {
  const int lines = int(state.range(0));
  const std::string family = "finish_arrive_" + std::to_string(state.range(1));
  if (cut(state, family, lines)) return;
  Page station(Page::Kind::finish, lines);
  station.container->notifier(finishProvider).changeTypeView(kFinishViews[state.range(1)]);
  arrive(
      state, family, station, [&] { return openFinish(station); },
      [&](QWidget* page, int count) {
        QWidget* shown = static_cast<FinishPage*>(page)->body()->view();
        if (auto* byTable = qobject_cast<FinishViewByTableWidget*>(shown))
          return byTable->tables().size() == 1 && byTable->tables().first().lines.size() == count;
        if (auto* byDish = qobject_cast<FinishViewByDishWidget*>(shown))
          return byDish->dishes().first.size() == 1 && byDish->dishes().first.first().size() == count;
        return false;
      },
      [&] { station.container->refresh(orderTimeForDashboardAndFinishProvider); });
}

}  // namespace

// Each figure is measured by its own runs (see Runs): one benchmark iteration reports it.
BENCHMARK(BM_OverviewBox)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewBoxOwnNotes)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewOneLine)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewLinesArrive)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenBox)
    ->ArgsProduct({{500, 1000, 2000, 4000}})
    ->ArgNames({"lines"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenOneLine)
    ->ArgsProduct({{500, 1000, 2000, 4000}})
    ->ArgNames({"lines"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenLinesArrive)
    ->ArgsProduct({{500, 1000, 2000, 4000}})
    ->ArgNames({"lines"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenConfirmDialog)
    ->ArgsProduct({{500, 1000, 2000, 4000}})
    ->ArgNames({"lines"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishBox)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishOneLine)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FinishLinesArrive)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"lines", "view"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qzx::bench::runWidgetBenchmarks(argc, argv); }
