// The settings screen on a settings file whose texts are markup (bold tags, an image of a FIFO
// that nobody writes): the sound section shows the stored sounds letter for letter, and the
// previews of the other sections draw their own texts as they are.

#include "settings_fixture.h"

#include "features/pages/settings/audio_notice_widget.h"
#include "support/markup_texts.h"

using namespace settings_test;
using namespace qzx::markup_texts;

namespace {

class MarkupSettingsTest : public SettingsPageTest {
 protected:
  QWidget* shownSection(SettingPageMenu menu) {
    showSection(menu);
    return settings->section();
  }

  MarkupTexts texts{storeFolder()};
};

TEST_F(MarkupSettingsTest, EverySectionShowsTheStoredMarkupLetterForLetter) {
  AppSettings stored = LocalStorage::getAppSettings();
  stored.audioDishCancel = texts.name(QStringLiteral("notice_default"));
  stored.audioDishConfirmLocation = texts.name(QStringLiteral("chuông"));
  stored.audioKitchenDone = MarkupTexts::nested(QStringLiteral("order_default"), 16);
  stored.billHtmlSetting.messageReturn = texts.name(QStringLiteral("Cảm ơn quý khách"));
  LocalStorage::setAppSettings(stored);
  openSettings();
  expectEachShowsLiterally({
      {"sounds",
       [this] { return shownSection(SettingPageMenu::audioNotice); },
       {stored.audioDishCancel + QStringLiteral(".mp3"), stored.audioDishConfirmLocation + QStringLiteral(".mp3"),
        stored.audioKitchenDone + QStringLiteral(".mp3")}},
      {"display preview", [this] { return shownSection(SettingPageMenu::boxColSize); }, {}},
      {"bill templates", [this] { return shownSection(SettingPageMenu::bill); }, {}},
      {"colour preview", [this] { return shownSection(SettingPageMenu::color); }, {}},
  });
}

}  // namespace
