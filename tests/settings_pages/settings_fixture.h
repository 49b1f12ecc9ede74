#pragma once

// The settings screen over an open page that reads the shared settings (a grid sized by the box
// size and a strip painted in the background colour), in the widget tests' window, with a fresh
// store and a fake audio player that records what it plays.

#include "cores/services/detached_task.h"
#include "features/pages/settings/menu_setting_widget.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/settings_page.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/custom_grid_view_scrollbar.h"
#include "plugins/channels.h"
#include "support/widget_fixture.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

using namespace qzx;

namespace settings_test {

using namespace widget_test;

// A page beneath the settings screen that reads the shared settings as the order pages do.
class BeneathPage : public QWidget {
 public:
  explicit BeneathPage(ProviderContainer& container) {
    setObjectName(QStringLiteral("beneathPage"));
    auto* column = new QVBoxLayout(this);
    grid = new CustomGridViewScrollbar(container, 12, [](int index) {
      auto* cell = new QLabel(QString::number(index));
      cell->setAlignment(Qt::AlignCenter);
      return cell;
    });
    column->addWidget(grid);
    container.watch(appSettingsProvider.select(&AppSettings::backgroundColor), this,
                    [this](const ColorSetting& color) { background = color; });
  }
  CustomGridViewScrollbar* grid = nullptr;
  ColorSetting background;
};

class SettingsPageTest : public WidgetTest {
 protected:
  void TearDown() override {
    delete settings.data();
    spinTurns(3);
    WidgetTest::TearDown();
  }

  // The page beneath as the window's first page, and the settings screen pushed over it; waits
  // until the screen has loaded the stored settings after its first frame.
  SettingsPage* openSettings() {
    if (!container_) makeFrame();
    if (!beneath) {
      beneath = new BeneathPage(container());
      navigator()->setRootPage(beneath);
    }
    settings = new SettingsPage(container());
    startTask(push(navigator(), settings), "Mở cài đặt");
    EXPECT_TRUE(spinUntil([&] { return settings && settings->isLoaded(); })) << "the settings were never loaded";
    spinTurns();
    return settings;
  }
  void closeSettings() {
    click(settings->appBar()->findChild<QWidget*>(QStringLiteral("backButton")));
    EXPECT_TRUE(spinUntil([&] { return settings.isNull(); }));
    spinTurns();
  }
  void showSection(SettingPageMenu menu) {
    click(settings->rail()->entry(menu));
    spinTurns();
  }
  template <class T>
  T* section() {
    return qobject_cast<T*>(settings->section());
  }

  SettingsNotifier& holder() { return container().notifier(settingsProvider); }
  const AppSettings& shown() { return holder().state().appSettings; }

  // The settings as the file holds them (what the next start reads).
  Json storedSettings() const {
    QFile file(LocalStorage::filePath());
    if (!file.open(QIODevice::ReadOnly)) return Json();
    const QByteArray bytes = file.readAll();
    const Json all = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!all.is_object() || !all.contains("qzx.settings") || !all["qzx.settings"].is_string()) return Json();
    const std::string text = all["qzx.settings"].get<std::string>();
    return Json::parse(text, nullptr, false);
  }
  Json storedValue(const char* key) const {
    QFile file(LocalStorage::filePath());
    if (!file.open(QIODevice::ReadOnly)) return Json();
    const QByteArray bytes = file.readAll();
    const Json all = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    return all.is_object() && all.contains(key) ? all[key] : Json();
  }

  QStringList played() const {
    QStringList out;
    for (const auto& call : audio.callsOf(QStringLiteral("play")))
      out << call.arguments.toMap().value(QStringLiteral("asset")).toString();
    return out;
  }

  FakeChannel audio{QString::fromLatin1(qzx::channels::audio_player::kChannel), [](qzx::engine::MethodCall& call) {
                      if (call.method() == QLatin1String("isPlaying")) call.success(false);
                    }};
  QPointer<BeneathPage> beneath;
  QPointer<SettingsPage> settings;
};

}  // namespace settings_test
