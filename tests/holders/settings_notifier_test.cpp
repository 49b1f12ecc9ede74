// The settings screen's state holder: it starts from the defaults at the sound section, shows
// the stored settings, and every change replaces one field, is stored and reaches the watchers
// of the shared settings source.

#include "features/providers/app_providers.h"
#include "cores/storage/local_storage.h"
#include "features/pages/settings/settings_notifier.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace qzx;

namespace {

// screen keeps the settings holder alive through its watch: close destroys the screen and lets the
// holder go, and open watches again, which makes a fresh holder.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LocalStorage::initialize(dir_.path());
    open();
  }

  void open() {
    screen = std::make_unique<QObject>();
    // The empty callback only keeps the provider watched for as long as screen lives.
    container.watch(settingsProvider, screen.get(), [](const SettingsState&) {});
  }
  void close() {
    screen.reset();
    // Runs the event loop so the holder's disposal finishes before the screen is opened again.
    QTest::qWait(1);
  }
  SettingsNotifier& holder() { return container.notifier(settingsProvider); }

  QTemporaryDir dir_;
  ProviderContainer container;
  std::unique_ptr<QObject> screen;
};

// A new holder shows the default settings at the audioNotice section; initialize with nothing
// stored leaves the state equal to the default.
TEST_F(SettingsTest, StartsWithTheDefaultsAndTheSoundSection) {
  const SettingsState& s = holder().state();
  EXPECT_EQ(s.appSettings, AppSettings{});
  EXPECT_EQ(s.menuSelect, SettingPageMenu::audioNotice);
  EXPECT_TRUE(s.toString().startsWith(QStringLiteral("SettingsState(appSettings: AppSettings(")));
  EXPECT_TRUE(s.toString().endsWith(QStringLiteral(", menuSelect: SettingPageMenu.audioNotice)")));
  holder().initialize();
  EXPECT_EQ(holder().state(), SettingsState{}) << "nothing stored: the same settings";
}

// initialize loads the stored settings but keeps the section chosen before it.
TEST_F(SettingsTest, InitializeShowsTheStoredSettingsAndKeepsTheSection) {
  AppSettings stored;
  stored.boxSizeView = 420.0;
  stored.audioKitchenDone = QStringLiteral("audio_4");
  LocalStorage::setAppSettings(stored);
  holder().changeMenuSelect(SettingPageMenu::color);
  holder().initialize();
  EXPECT_EQ(holder().state().appSettings, stored);
  EXPECT_EQ(holder().state().menuSelect, SettingPageMenu::color);
}

// Each SettingsChange field, set by designated initializer with the others left empty, replaces
// one AppSettings field, sometimes under another name: noticeCancel becomes noticeKitchenCancel.
// The result equals the defaults with only that field changed, it is stored, and the section stays
// where it was.
TEST_F(SettingsTest, EachArgumentReplacesItsOwnField) {
  ColorSetting green{0xFF388E3C, 0.5};
  BillHtmlSetting html{PaperSizeSetting::mm58, 20, QStringLiteral("Cảm ơn quý khách")};
  struct Case {
    const char* what;
    SettingsChange change;
    std::function<void(AppSettings&)> expected;
  };
  const Case cases[] = {
      {"noticeCancel", {.noticeCancel = false}, [](AppSettings& s) { s.noticeKitchenCancel = false; }},
      {"noticeKitchenDone", {.noticeKitchenDone = false}, [](AppSettings& s) { s.noticeKitchenDone = false; }},
      {"noticeConfirmLocation", {.noticeConfirmLocation = false},
       [](AppSettings& s) { s.noticeKitchenConfirmLocation = false; }},
      {"boxSizeView", {.boxSizeView = 250.5}, [](AppSettings& s) { s.boxSizeView = 250.5; }},
      {"billReturnType", {.billReturnType = BillReturnItemType::byHeight},
       [](AppSettings& s) { s.billReturnType = BillReturnItemType::byHeight; }},
      {"audioDishCancel", {.audioDishCancel = QStringLiteral("audio_1")},
       [](AppSettings& s) { s.audioDishCancel = QStringLiteral("audio_1"); }},
      {"audioDishConfirmLocation", {.audioDishConfirmLocation = QStringLiteral("audio_2")},
       [](AppSettings& s) { s.audioDishConfirmLocation = QStringLiteral("audio_2"); }},
      {"audioKitchenDone", {.audioKitchenDone = QStringLiteral("audio_3")},
       [](AppSettings& s) { s.audioKitchenDone = QStringLiteral("audio_3"); }},
      {"backgroundColor", {.backgroundColor = green}, [green](AppSettings& s) { s.backgroundColor = green; }},
      {"lineSelectColor", {.lineSelectColor = green}, [green](AppSettings& s) { s.lineSelectColor = green; }},
      {"appPrinterType", {.appPrinterType = AppPrinterSettingType::withHtml},
       [](AppSettings& s) { s.appPrinterType = AppPrinterSettingType::withHtml; }},
      {"billHtmlSetting", {.billHtmlSetting = html}, [html](AppSettings& s) { s.billHtmlSetting = html; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Close, reset the store, then reopen, so each case starts from a fresh holder over the
    // defaults.
    close();
    LocalStorage::setAppSettings(AppSettings{});
    open();
    // Moved to bill to show that a setting change does not move the section.
    holder().changeMenuSelect(SettingPageMenu::bill);
    holder().onChangeSetting(c.change);
    AppSettings expected;
    c.expected(expected);
    EXPECT_EQ(holder().state().appSettings, expected);
    EXPECT_EQ(holder().state().menuSelect, SettingPageMenu::bill);
    EXPECT_EQ(LocalStorage::getAppSettings(), expected);
  }
}

// A change is built from the holder's own state: the outside write of audio_9 is replaced by the
// state's notice_default, while the earlier 360 stays.
TEST_F(SettingsTest, LeftOutArgumentsKeepTheStateNotTheStore) {
  holder().onChangeSetting({.boxSizeView = 360.0});
  // Something else writes the store; the holder's next change carries its own state.
  AppSettings elsewhere;
  elsewhere.audioDishCancel = QStringLiteral("audio_9");
  LocalStorage::setAppSettings(elsewhere);
  holder().onChangeSetting({.noticeCancel = false});
  EXPECT_EQ(LocalStorage::getAppSettings().boxSizeView, 360.0);
  EXPECT_EQ(LocalStorage::getAppSettings().audioDishCancel, QStringLiteral("notice_default"));
}

// The watcher receives the current value once, then one value per change. A change without
// arguments still notifies, with the same value as before.
TEST_F(SettingsTest, EveryChangeReachesTheSharedSettingsSource) {
  QObject page;
  QList<AppSettings> seen;
  container.watch(appSettingsProvider, &page, [&](const AppSettings& s) { seen << s; });
  ASSERT_EQ(seen.size(), 1);
  holder().onChangeSetting({.backgroundColor = ColorSetting{0xFF112233, 1.0}});
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen.last().backgroundColor.value, 0xFF112233);
  holder().onChangeSetting();
  EXPECT_EQ(seen.size(), 3) << "a change without arguments still makes the source read again";
  EXPECT_EQ(seen.last(), seen[1]);
}

// Reopening starts at audioNotice over the defaults; only initialize brings in the stored 280 from
// before the close.
TEST_F(SettingsTest, EveryOpeningStartsAtTheSoundSection) {
  holder().changeMenuSelect(SettingPageMenu::color);
  holder().onChangeSetting({.boxSizeView = 280.0});
  close();
  open();
  EXPECT_EQ(holder().state().menuSelect, SettingPageMenu::audioNotice);
  EXPECT_EQ(holder().state().appSettings, AppSettings{}) << "the defaults until initialize";
  holder().initialize();
  EXPECT_EQ(holder().state().appSettings.boxSizeView, 280.0);
}

}  // namespace
