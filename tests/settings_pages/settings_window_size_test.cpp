// The settings screen in each of its sections (and the sound dialog over it), the help screen and
// the update screen follow the window's size: after a resize each stands as if built at that size.

#include "settings_fixture.h"

#include "features/navigation/navigator.h"
#include "features/pages/help/help_page.h"
#include "features/pages/settings/audio_notice_widget.h"
#include "features/pages/settings/bill_setting_for_html.h"
#include "features/pages/settings/bill_settings_widget.h"
#include "features/pages/update_app/update_app_page.h"
#include "support/layout_check.h"

using namespace settings_test;

namespace {

class ScreenWindowSize : public SettingsPageTest {
 protected:
  // Each frame's screen has data sources of its own: what the fresh screen loads must not rebuild
  // the screen that was resized.
  ProviderContainer& ownContainer(QList<ProviderOverride> overrides = {}) {
    overrides << fixedNetworkInfo(QStringLiteral("192.168.1.57"), QStringLiteral("Bep-Wifi"));
    containers.push_back(std::make_unique<ProviderContainer>(overrides));
    return *containers.back();
  }
  std::vector<std::unique_ptr<ProviderContainer>> containers;
};

struct Case {
  const char* name;
  // Builds the screen with its data sources and brings it to the view compared.
  std::function<QWidget*(ProviderContainer&)> make;
  std::function<void(QWidget*, ProviderContainer&)> then;
  std::function<bool(QWidget*)> ready;
  QList<ProviderOverride> overrides;
  std::optional<AppSettings> stored;
  bool comparePixels = true;
};

SettingsPage* settingsOf(QWidget* screen) { return qobject_cast<SettingsPage*>(screen); }

Case settingsAt(const char* name, SettingPageMenu menu, const char* sectionClass) {
  return {.name = name,
          .make = [](ProviderContainer& c) -> QWidget* { return new SettingsPage(c); },
          .then =
              [menu](QWidget* screen, ProviderContainer& c) {
                ASSERT_TRUE(spinUntil([&] { return settingsOf(screen)->isLoaded(); }));
                c.notifier(settingsProvider).changeMenuSelect(menu);
              },
          .ready =
              [sectionClass](QWidget* screen) {
                QWidget* section = settingsOf(screen)->section();
                return section && QLatin1String(section->metaObject()->className()) == QLatin1String(sectionClass);
              }};
}

TEST_F(ScreenWindowSize, EachSectionOfTheSettingsTheHelpAndTheUpdateScreenFollowTheWindowSize) {
  AppSettings html;
  html.appPrinterType = AppPrinterSettingType::withHtml;
  Case cases[] = {
      settingsAt("settings_sounds_resized", SettingPageMenu::audioNotice, "qzx::AudioNoticeWidget"),
      settingsAt("settings_display_resized", SettingPageMenu::boxColSize, "qzx::BoxColSizeViewWidget"),
      settingsAt("settings_bill_resized", SettingPageMenu::bill, "qzx::BillSettingsWidget"),
      settingsAt("settings_bill_html_resized", SettingPageMenu::bill, "qzx::BillSettingsWidget"),
      settingsAt("settings_colours_resized", SettingPageMenu::color, "qzx::ColorSettingPage"),
      settingsAt("settings_sound_dialog_resized", SettingPageMenu::audioNotice, "qzx::AudioNoticeWidget"),
      {.name = "help_resized",
       .make = [](ProviderContainer&) -> QWidget* {
         return new HelpPage({MenuHomeKey::dashboard, MenuHomeKey::cooking, MenuHomeKey::finish});
       }},
      {.name = "update_error_resized",
       .make = [](ProviderContainer& c) -> QWidget* { return new UpdateAppPage(c); },
       .ready = [](QWidget* s) { return qobject_cast<UpdateAppPage*>(s)->shows() == UpdateAppPage::Shows::failed; }},
      {.name = "update_latest_resized",
       .make = [](ProviderContainer& c) -> QWidget* { return new UpdateAppPage(c); },
       .ready = [](QWidget* s) { return qobject_cast<UpdateAppPage*>(s)->shows() == UpdateAppPage::Shows::latest; },
       .overrides = {appUpdateProvider.overrideWith(
           [](ProviderRef, StreamSink<std::optional<AppUpdateInfo>> sink) { sink.add(std::nullopt); })}},
  };
  // The HTML panel, once its three sample tickets are drawn.
  Case& htmlBill = cases[3];
  htmlBill.stored = html;
  // Each build renders its tickets anew, and a ticket prints the time to the second.
  htmlBill.comparePixels = false;
  htmlBill.ready = [section = htmlBill.ready](QWidget* screen) {
    if (!section(screen)) return false;
    auto* bill = qobject_cast<BillSettingsWidget*>(settingsOf(screen)->section());
    auto* panel = qobject_cast<BillSettingForHtml*>(bill->panel());
    return panel && panel->runsEnded() >= 1 && !panel->isLoading();
  };
  // The sound dialog open over the section.
  Case& dialog = cases[5];
  dialog.then = [open = dialog.then](QWidget* screen, ProviderContainer& c) {
    open(screen, c);
    spinTurns(2);
    auto* sounds = qobject_cast<AudioNoticeWidget*>(settingsOf(screen)->section());
    ASSERT_NE(sounds, nullptr);
    click(sounds->chooseButton(AudioNoticeWidget::Row::cancel));
  };
  dialog.ready = [](QWidget* screen) {
    auto* navigator = Navigator::of(screen);
    return navigator && navigator->topContent() &&
           navigator->topContent()->objectName() == QStringLiteral("ChoiceAudioWidget");
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalStorage::setAppSettings(c.stored.value_or(AppSettings{}));
    auto screenOf = [](TestFrame& f) { return f.navigator()->contentAt(0); };
    expectFollowsWindowSize({
        .build =
            [&](TestFrame& f) {
              ProviderContainer& own = ownContainer(c.overrides);
              QWidget* screen = c.make(own);
              f.navigator()->setRootPage(screen);
              spinTurns(2);
              if (c.then) c.then(screen, own);
            },
        .ready = [&](TestFrame& f) { return !c.ready || c.ready(screenOf(f)); },
        .name = QString::fromLatin1(c.name),
        .comparePixels = c.comparePixels,
    });
    containers.clear();
  }
}

}  // namespace
