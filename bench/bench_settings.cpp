// The settings screen: one movement of the box-size slider (the whole record saved to the file,
// the section redrawn, the grid of an open page laid out again), and the bill section's preview
// run (three sample tickets through the local Chromium), first of the run and later.

#include "bench_main.h"
#include "cores/storage/local_storage.h"
#include "features/pages/settings/bill_setting_for_html.h"
#include "features/pages/settings/box_col_size_view_widget.h"
#include "features/pages/settings/color_setting_page.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/settings_page.h"
#include "features/providers/app_providers.h"
#include "features/theme/app_theme.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "support/event_spin.h"
#include "utils/app_printer/html_to_image.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace qzx;

namespace {

// A slider movement on the settings screen, with an open page beneath that reads the box size.
void BM_SliderMovement(benchmark::State& state) {
  QTemporaryDir dir;
  LocalStorage::initialize(dir.path());
  AppAssets::setDataFolder(QStringLiteral(QZX_DATA_DIR));
  AppTheme::loadFonts(QStringLiteral(QZX_DATA_DIR "/assets"));
  ProviderContainer container;
  QWidget window;
  window.resize(1280, 720);
  AppTheme::apply(&window);
  auto* column = new QVBoxLayout(&window);
  auto* beneath =
      new CustomGridViewScrollbar(container, 200, [](int index) { return new QLabel(QString::number(index)); });
  column->addWidget(beneath);
  auto* page = new SettingsPage(container);
  column->addWidget(page);
  window.show();
  spinTurns(5);
  container.notifier(settingsProvider).changeMenuSelect(SettingPageMenu::boxColSize);
  spinTurns(5);
  auto* display = qobject_cast<BoxColSizeViewWidget*>(page->section());
  if (!display) {
    state.SkipWithError("the display section did not open");
    return;
  }
  int value = 3000;
  if (state.range(0) == 0) {
    // The same change with the display section closed: what the store and the page beneath cost.
    container.notifier(settingsProvider).changeMenuSelect(SettingPageMenu::audioNotice);
    spinTurns(5);
    for (auto _ : state) {
      value = value == 3000 ? 3005 : 3000;
      container.notifier(settingsProvider).onChangeSetting({.boxSizeView = value / 10.0});
    }
  } else if (state.range(0) == 2) {
    // The selection colour's opacity slider, with its sample box.
    container.notifier(settingsProvider).changeMenuSelect(SettingPageMenu::color);
    spinTurns(5);
    auto* colours = qobject_cast<ColorSettingPage*>(page->section());
    int opacity = 150;
    for (auto _ : state) {
      opacity = opacity == 150 ? 160 : 150;
      colours->lineSelectCard()->slider()->setValue(opacity);
    }
  } else {
    for (auto _ : state) {
      value = value == 3000 ? 3005 : 3000;
      display->slider()->setValue(value);
    }
  }
  if (LocalStorage::getAppSettings().boxSizeView != value / 10.0) state.SkipWithError("the movement was not saved");
}

// The part of a movement that writes the store's file.
void BM_SettingsSaved(benchmark::State& state) {
  QTemporaryDir dir;
  LocalStorage::initialize(dir.path());
  AppSettings settings;
  for (auto _ : state) {
    settings.boxSizeView = settings.boxSizeView == 300 ? 300.5 : 300;
    LocalStorage::setAppSettings(settings);
  }
}

// One preview run: the return bill, the single-line ticket and the cancel ticket in turn.
bool previewRun() {
  const QList<LineItemModel> lines = BillSettingForHtml::sampleLines();
  const QList<LineItemModel> first{lines.first()};
  const QList<LineItemModel> last{lines.last()};
  const auto a = QCoro::waitFor(BillSettingForHtml::_generatorBill(lines, false, false, QStringLiteral("BILL TRẢ ĐỒ")));
  const auto b = QCoro::waitFor(BillSettingForHtml::_generatorBill(first));
  const auto c = QCoro::waitFor(BillSettingForHtml::_generatorBill(last, false, true, QStringLiteral("BILL HUỶ MÓN")));
  return a && b && c;
}

void BM_BillPreviewRunFirst(benchmark::State& state) {
  QTemporaryDir dir;
  LocalStorage::initialize(dir.path());
  for (auto _ : state) {
    state.PauseTiming();
    HtmlToImage::instance().shutdown();
    state.ResumeTiming();
    if (!previewRun()) state.SkipWithError("no samples rendered (is chromium installed?)");
  }
}

void BM_BillPreviewRunLater(benchmark::State& state) {
  QTemporaryDir dir;
  LocalStorage::initialize(dir.path());
  if (!previewRun()) state.SkipWithError("no samples rendered (is chromium installed?)");
  for (auto _ : state) {
    if (!previewRun()) state.SkipWithError("no samples rendered");
  }
}

}  // namespace

// 1: the box size with the display section open; 0: the same change with the sound section open;
// 2: the selection colour's opacity on the colour section.
BENCHMARK(BM_SliderMovement)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsSaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillPreviewRunFirst)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillPreviewRunLater)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qzx::bench::runWidgetBenchmarks(argc, argv); }
