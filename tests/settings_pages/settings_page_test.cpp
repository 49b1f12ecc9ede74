// The settings screen over an open page: the rail and its sections, and the sound, display and
// colour sections, each control read back from the settings file; a change reaching the page
// beneath; stored settings that cannot be read.

#include "settings_fixture.h"

#include "cores/services/audio_service.h"
#include "features/pages/settings/audio_notice_widget.h"
#include "features/pages/settings/box_col_size_view_widget.h"
#include "features/pages/settings/color_setting_page.h"
#include "features/pages/settings/title_settings_widget.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/custom_list_view_horizontal_only_widget.h"
#include "features/widgets/toggle_switch.h"

#include "features/theme/responsive.h"

#include <QScrollBar>
#include <QSlider>

using namespace settings_test;

namespace {

using Row = AudioNoticeWidget::Row;

// The visible dialog route's content, or none.
QWidget* soundDialog(Navigator* navigator) {
  // The navigator has no top content when no route is shown. The content's object name must also
  // match, so the caller can poll with spinUntil until the dialog route has been pushed and drawn.
  QWidget* top = navigator->topContent();
  return top && top->objectName() == QLatin1String("ChoiceAudioWidget") ? top : nullptr;
}

// Cards are found by their text, which the dialog test checks against AudioService::keys(). The
// result is nullptr when no card carries that key.
QAbstractButton* soundCard(QWidget* dialog, const QString& key) {
  for (auto* card : dialog->findChildren<QAbstractButton*>(QStringLiteral("ChoiceAudioCard")))
    if (card->text() == key) return card;
  return nullptr;
}

// An empty subclass that gives these tests a suite name. All the setup and helpers come from
// SettingsPageTest.
class SettingsScreen : public SettingsPageTest {};

TEST_F(SettingsScreen, TheRailShowsFourSectionsInOrderAndEachEntryOpensItsSection) {
  openSettings();
  EXPECT_EQ(settings->appBar()->title(), QStringLiteral("Cài đặt"));
  QStringList labels;
  for (auto* entry : settings->rail()->entries()) labels << entry->text();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Âm thanh"), QStringLiteral("Hiển thị"), QStringLiteral("Bill"),
                                 QStringLiteral("Màu sắc")}));
  // Opening the screen selects the sound entry before any section is chosen.
  EXPECT_TRUE(settings->rail()->entry(SettingPageMenu::audioNotice)->isSelected());

  struct Case {
    SettingPageMenu menu;
    const char* section;
    const char* title;
    const char* screenshot;
  };
  // The sound section comes last, so the loop also checks switching back to the section the screen
  // opened on.
  const Case cases[] = {
      {SettingPageMenu::boxColSize, "BoxColSizeViewWidget", "Kích thước hiển thị", "settings_display"},
      {SettingPageMenu::bill, "BillSettingsWidget", "Mẫu bill", "settings_bill_templates"},
      {SettingPageMenu::color, "ColorSettingPage", "Màu sắc", "settings_colours"},
      {SettingPageMenu::audioNotice, "AudioNoticeWidget", "Âm thanh cảnh báo", "settings_sounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    showSection(c.menu);
    // This is an ASSERT so the following lines never call through a null section.
    ASSERT_NE(settings->section(), nullptr);
    EXPECT_EQ(settings->section()->objectName(), QString::fromLatin1(c.section));
    EXPECT_EQ(holder().state().menuSelect, c.menu);
    // Exactly one rail entry is selected: the one whose menu matches the case.
    for (auto* entry : settings->rail()->entries()) EXPECT_EQ(entry->isSelected(), entry->menu() == c.menu);
    QStringList titles;
    // Only visible titles count, so a title that exists in the section but is hidden cannot
    // satisfy the check.
    for (auto* title : settings->section()->findChildren<TitleSettingsWidget*>())
      if (title->isVisible()) titles << title->text();
    EXPECT_TRUE(titles.contains(QString::fromUtf8(c.title))) << titles.join(", ").toStdString();
    // Every control in every section must carry a name. Any unnamed ones are listed, so the
    // expected value is the empty list.
    EXPECT_EQ(unnamedControls(settings), QStringList());
    saveScreenshot(&frame(), QString::fromLatin1(c.screenshot));
  }
  // Choosing a section changes no setting.
  EXPECT_EQ(storedSettings(), Json());
}

TEST_F(SettingsScreen, EveryOpeningStartsAtTheSoundSectionWithTheStoredSettings) {
  AppSettings stored;
  stored.noticeKitchenDone = false;
  stored.audioDishCancel = QStringLiteral("audio_4");
  // The settings are stored before openSettings(), so the screen reads them instead of the
  // defaults.
  LocalStorage::setAppSettings(stored);
  openSettings();
  showSection(SettingPageMenu::color);
  closeSettings();
  // The settings holder lives only as long as the screen, so the next opening builds fresh state
  // from storage.
  EXPECT_FALSE(container().exists(settingsProvider)) << "the holder goes with the screen";

  openSettings();
  // The colour section was the last one shown, yet the new opening starts at the sound section
  // again.
  EXPECT_EQ(settings->shownMenu(), SettingPageMenu::audioNotice);
  auto* sounds = section<AudioNoticeWidget>();
  ASSERT_NE(sounds, nullptr);
  EXPECT_FALSE(sounds->rowSwitch(Row::kitchenDone)->isChecked());
  EXPECT_TRUE(sounds->rowSwitch(Row::cancel)->isChecked());
  // The stored key "audio_4" is shown with ".mp3" appended.
  EXPECT_EQ(sounds->shownSound(Row::cancel), QStringLiteral("audio_4.mp3"));
}

TEST_F(SettingsScreen, EachSoundSwitchWritesItsOwnFlagAndLeavesTheOthers) {
  openSettings();
  auto* sounds = section<AudioNoticeWidget>();
  const std::pair<Row, const char*> rows[] = {{Row::cancel, "notice_kitchen_cancel"},
                                              {Row::confirmLocation, "notice_kitchen_confirm_location"},
                                              {Row::kitchenDone, "notice_kitchen_done"}};
  // Each row is switched off and then back on. That way every iteration starts with all three
  // flags true, which the check on the other rows relies on.
  for (const auto& [row, key] : rows) {
    SCOPED_TRACE(key);
    // A single click on a default-on switch turns it off and writes the whole settings object.
    click(sounds->rowSwitch(row));
    Json stored = storedSettings();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored[key], false);
    for (const auto& [other, otherKey] : rows) {
      if (other != row) {
        EXPECT_EQ(stored[otherKey], true) << otherKey;
      }
    }
    EXPECT_FALSE(sounds->rowSwitch(row)->isChecked());
    click(sounds->rowSwitch(row));
    EXPECT_EQ(storedSettings()[key], true);
  }
  EXPECT_EQ(settings->shownMenu(), SettingPageMenu::audioNotice);
}

TEST_F(SettingsScreen, TheSoundDialogPlaysWithoutChoosingAndATapOnACardChoosesItsSound) {
  openSettings();
  auto* sounds = section<AudioNoticeWidget>();
  // A switched-off notice can still change its sound, and keeps it when it is turned on again.
  click(sounds->rowSwitch(Row::confirmLocation));
  click(sounds->chooseButton(Row::confirmLocation));
  // The dialog route appears only after queued events run, so the test polls instead of reading it
  // at once.
  ASSERT_TRUE(spinUntil([&] { return soundDialog(navigator()) != nullptr; }));
  QWidget* dialog = soundDialog(navigator());
  QStringList keys;
  for (auto* card : dialog->findChildren<QAbstractButton*>(QStringLiteral("ChoiceAudioCard"))) keys << card->text();
  // The dialog shows one card per sound key, in the same order as AudioService::keys().
  EXPECT_EQ(keys, AudioService::keys());
  EXPECT_TRUE(visibleTexts(dialog).contains(QStringLiteral("Nhấn để đặt âm thanh thông báo")));
  saveScreenshot(&frame(), QStringLiteral("settings_sound_dialog"));

  // Play, play again on another card: each stops what plays, the dialog stays, nothing is chosen.
  click(soundCard(dialog, QStringLiteral("audio_3"))->findChild<QWidget*>(QStringLiteral("playButton")));
  click(soundCard(dialog, QStringLiteral("audio_12"))->findChild<QWidget*>(QStringLiteral("playButton")));
  // Playback is recorded asynchronously. Each entry is the asset path, so key "audio_3" plays
  // "audio/audio_3.mp3".
  ASSERT_TRUE(spinUntil([&] { return played().size() == 2; }));
  EXPECT_EQ(played(), (QStringList{QStringLiteral("audio/audio_3.mp3"), QStringLiteral("audio/audio_12.mp3")}));
  EXPECT_EQ(soundDialog(navigator()), dialog);
  // Playing a sample saves nothing: the row keeps its default sound.
  EXPECT_EQ(storedSettings()["audio_dish_confirm_location"], "notice_default");

  click(soundCard(dialog, QStringLiteral("audio_7")));
  // A tap on the card itself, not on its play button, chooses the sound. The row's label updates
  // once the choice has been handled.
  ASSERT_TRUE(spinUntil([&] { return sounds->shownSound(Row::confirmLocation) == QStringLiteral("audio_7.mp3"); }));
  // Two routes are left, the page beneath and the settings screen, so choosing also closed the
  // dialog.
  EXPECT_EQ(navigator()->routeCount(), 2);
  Json stored = storedSettings();
  EXPECT_EQ(stored["audio_dish_confirm_location"], "audio_7");
  EXPECT_EQ(stored["audio_dish_cancel"], "notice_default");
  EXPECT_EQ(stored["audio_kitchen_done"], "order_default");
  // The switch turned off at the start is still off, since choosing a sound leaves the flag alone.
  EXPECT_EQ(stored["notice_kitchen_confirm_location"], false);
  click(sounds->rowSwitch(Row::confirmLocation));
  stored = storedSettings();
  EXPECT_EQ(stored["notice_kitchen_confirm_location"], true);
  EXPECT_EQ(stored["audio_dish_confirm_location"], "audio_7");
}

TEST_F(SettingsScreen, TheSoundDialogClosedWithoutACardKeepsTheSound) {
  openSettings();
  auto* sounds = section<AudioNoticeWidget>();
  // Both ways run in turn on the same screen. The second relies on the first having closed the
  // dialog without saving anything.
  const char* ways[] = {"close button", "tap beside the dialog"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    click(sounds->chooseButton(Row::kitchenDone));
    ASSERT_TRUE(spinUntil([&] { return soundDialog(navigator()) != nullptr; }));
    QWidget* dialog = soundDialog(navigator());
    if (QLatin1String(way) == QLatin1String("close button")) {
      click(dialog->findChild<QWidget*>(QStringLiteral("closeButton")));
    } else {
      // A tap inside the card closes nothing; one on the barrier does.
      QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
      // Queued events get a turn, so a close triggered by the inner tap would already have
      // happened before the check.
      spinTurns();
      EXPECT_EQ(soundDialog(navigator()), dialog);
      // The dialog's parent is the barrier around the card, and point (5, 5) of it lies outside
      // the card.
      QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 2; }));
    spinTurns();
    // The kitchen-done row still shows its default, "order_default.mp3".
    EXPECT_EQ(sounds->shownSound(Row::kitchenDone), QStringLiteral("order_default.mp3"));
    EXPECT_EQ(storedSettings(), Json()) << "nothing was saved";
  }
}

TEST_F(SettingsScreen, ResettingTheSoundsRestoresTheThreeSoundsAndLeavesTheSwitches) {
  AppSettings stored;
  stored.noticeKitchenCancel = false;
  stored.audioDishCancel = QStringLiteral("audio_1");
  stored.audioDishConfirmLocation = QStringLiteral("audio_2");
  stored.audioKitchenDone = QStringLiteral("audio_3");
  LocalStorage::setAppSettings(stored);
  openSettings();
  // The reset button replaces only the three sounds.
  click(section<AudioNoticeWidget>()->findChild<QWidget*>(QStringLiteral("resetButton")));
  const Json saved = storedSettings();
  EXPECT_EQ(saved["audio_dish_cancel"], "notice_default");
  EXPECT_EQ(saved["audio_dish_confirm_location"], "notice_default");
  EXPECT_EQ(saved["audio_kitchen_done"], "order_default");
  // The switch stored as off stays off after the reset.
  EXPECT_EQ(saved["notice_kitchen_cancel"], false);
  EXPECT_EQ(saved["notice_kitchen_done"], true);
  EXPECT_EQ(section<AudioNoticeWidget>()->shownSound(Row::kitchenDone), QStringLiteral("order_default.mp3"));
}

TEST_F(SettingsScreen, TheBoxSizeSliderSavesEveryMovementAndReachesTheOpenPageAndThePreviews) {
  openSettings();
  showSection(SettingPageMenu::boxColSize);
  auto* display = section<BoxColSizeViewWidget>();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->shownValue(), QStringLiteral("300"));
  // The page beneath starts with its grid's largest item extent equal to the stored default of
  // 300.
  EXPECT_DOUBLE_EQ(beneath->grid->maxItemExtent(), 300.0);

  display->slider()->setFocus();
  // End moves the slider to its maximum, which stores 1000.
  QTest::keyClick(display->slider(), Qt::Key_End);
  EXPECT_EQ(storedSettings()["box_size_view"], 1000.0);
  EXPECT_EQ(display->shownValue(), QStringLiteral("1000"));
  // The page beneath lays its grid out again at once.
  EXPECT_DOUBLE_EQ(beneath->grid->maxItemExtent(), 1000.0);
  // Each box of the strip is the size wide and the strip scrolls to reach the others; the grid
  // takes as few columns as keep them no wider than the size: one when it is narrower.
  spinTurns();
  CustomListViewHorizontalOnlyWidget* strip = display->strip();
  ASSERT_NE(strip, nullptr);
  ASSERT_FALSE(strip->builtIndexes().isEmpty());
  for (int index : strip->builtIndexes()) EXPECT_EQ(strip->itemAt(index)->width(), 1000) << index;
  // The strip holds five boxes. With each box 1000 wide and a viewport of, say, 800, the scroll
  // maximum is 5 × 1000 − 800 = 4200.
  EXPECT_EQ(strip->scrollModel()->maximum(), 5 * 1000 - strip->viewport()->width());
  const int gridWidth = display->grid()->viewport()->width();
  ASSERT_GT(gridWidth, 1000) << "the section is wider than 1000 at this window size";
  // The viewport is wider than 1000, so one column would exceed the size and two are the fewest
  // that fit. This holds while the viewport is at most 2000 wide.
  EXPECT_EQ(display->grid()->columnCount(), 2);
  EXPECT_LE(display->grid()->itemExtent(), 1000.0);
  saveScreenshot(&frame(), QStringLiteral("settings_display_1000"));
  // A 1000-wide window leaves a grid viewport under 1000, so a single column already stays no
  // wider than the size.
  frame().resize(1000, 720);
  ASSERT_TRUE(spinUntil([&] { return display->grid()->viewport()->width() < 1000; }));
  spinTurns();
  EXPECT_EQ(display->grid()->columnCount(), 1);
  // The design size is restored so the later steps measure the same widths as before the resize.
  frame().resize(Responsive::designSize);
  spinTurns();

  // Smaller steps keep their fraction in the store and drop it on the screen.
  QTest::keyClick(display->slider(), Qt::Key_Home);
  EXPECT_EQ(storedSettings()["box_size_view"], 100.0);
  // The slider counts in tenths: value 2505 stores 250.5, while the label drops the fraction and
  // reads "250".
  display->slider()->setValue(2505);  // a drag to 250.5
  EXPECT_EQ(storedSettings()["box_size_view"], 250.5);
  EXPECT_EQ(display->shownValue(), QStringLiteral("250"));
  spinTurns();
  EXPECT_EQ(display->strip()->itemAt(display->strip()->builtIndexes().first())->width(), 250);
  // At 250 the same viewport fits at least two columns no wider than the size.
  EXPECT_GE(display->grid()->columnCount(), 2);

  click(display->findChild<QWidget*>(QStringLiteral("resetButton")));
  // Reset goes back to 300, both in storage and on the page beneath.
  EXPECT_EQ(storedSettings()["box_size_view"], 300.0);
  EXPECT_EQ(display->shownValue(), QStringLiteral("300"));
  EXPECT_DOUBLE_EQ(beneath->grid->maxItemExtent(), 300.0);
}

TEST_F(SettingsScreen, TheDisplayPreviewsHoldTheSampleDishes) {
  openSettings();
  showSection(SettingPageMenu::boxColSize);
  auto* display = section<BoxColSizeViewWidget>();
  spinTurns();
  // itemAt(0) is read only after spinTurns(), once the strip has built its first boxes.
  QWidget* first = display->strip()->itemAt(0);
  ASSERT_NE(first, nullptr);
  const QStringList texts = visibleTexts(first);
  EXPECT_TRUE(texts.contains(QStringLiteral("Bàn: 1")));
  EXPECT_TRUE(texts.contains(QStringLiteral("#1")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Há Cảo Sò Điệp")));
  EXPECT_TRUE(texts.contains(QStringLiteral("1/1")));
  QWidget* cell = display->grid()->itemAt(3);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(visibleTexts(cell).contains(QStringLiteral("Cá Cơm Đậu Phộng Rang Mắm Tỏi")));
  // A tolerance of one pixel allows for rounding between the cell's width and height.
  EXPECT_NEAR(cell->width(), cell->height(), 1) << "grid cells are square";
}

TEST_F(SettingsScreen, AColourChipKeepsTheOpacityAndTheSliderKeepsTheColour) {
  openSettings();
  showSection(SettingPageMenu::color);
  auto* colours = section<ColorSettingPage>();
  ASSERT_NE(colours, nullptr);
  ColorTypeSettingWidget* background = colours->backgroundCard();
  ColorTypeSettingWidget* lineSelect = colours->lineSelectCard();
  // The background card offers 13 chips, and the stored default background matches the last one.
  ASSERT_EQ(background->chips().size(), 13);
  EXPECT_TRUE(background->chips().last()->isSelected()) << "0xFFF5F5F5 is the last choice";
  EXPECT_TRUE(lineSelect->chips().at(1)->isSelected());
  EXPECT_EQ(lineSelect->shownPercent(), QStringLiteral("15%"));

  // The selection colour: a chip keeps the opacity.
  click(lineSelect->chips().at(2));  // blue
  Json stored = storedSettings();
  // Colour values are stored as integers, so they are compared with 64-bit literals.
  EXPECT_EQ(stored["line_select_color"]["value"], 0xFF2196F3LL);
  EXPECT_EQ(stored["line_select_color"]["opacity"], 0.15);
  EXPECT_EQ(stored["background_color"]["value"], 0xFFF5F5F5LL);
  EXPECT_TRUE(lineSelect->chips().at(2)->isSelected());
  EXPECT_FALSE(lineSelect->chips().at(1)->isSelected());
  // The slider keeps the colour.
  lineSelect->slider()->setFocus();
  // One Right step raises the opacity by one percent, from 0.15 to 0.16.
  QTest::keyClick(lineSelect->slider(), Qt::Key_Right);
  stored = storedSettings();
  EXPECT_EQ(stored["line_select_color"]["value"], 0xFF2196F3LL);
  // EXPECT_DOUBLE_EQ is used because 0.15 + 0.01 need not be exactly the double 0.16.
  EXPECT_DOUBLE_EQ(stored["line_select_color"]["opacity"].get<double>(), 0.16);
  EXPECT_EQ(lineSelect->shownPercent(), QStringLiteral("16%"));
  // Tapping the chip already chosen saves it again with the same opacity.
  click(lineSelect->chips().at(2));
  EXPECT_DOUBLE_EQ(storedSettings()["line_select_color"]["opacity"].get<double>(), 0.16);

  // The background: the section and the page beneath take it at once, at its opacity.
  click(background->chips().at(6));  // yellow
  EXPECT_EQ(storedSettings()["background_color"]["value"], 0xFFFFEB3BLL);
  EXPECT_EQ(beneath->background.value, 0xFFFFEB3BLL);
  EXPECT_EQ(colours->paintedBackground(), QColor::fromRgba(0xFFFFEB3B));
  background->slider()->setFocus();
  // PageDown lowers the opacity by ten percent, from 1.0 to 0.9. The painted alpha is then 0.9 ×
  // 255 = 229.5, expected as 230.
  QTest::keyClick(background->slider(), Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(storedSettings()["background_color"]["opacity"].get<double>(), 0.9);
  EXPECT_EQ(colours->paintedBackground().alpha(), 230);
  EXPECT_DOUBLE_EQ(beneath->background.opacity, 0.9);
  saveScreenshot(&frame(), QStringLiteral("settings_colours_changed"));
}

TEST_F(SettingsScreen, TheOpacityReadsAsTheNextWholePercent) {
  // 0.151 expects "16%" rather than "15%", so the text rounds up, not to the nearest. 0.0 stays
  // "0%".
  const std::pair<double, const char*> cases[] = {{1.0, "100%"}, {0.15, "15%"},  {0.07, "8%"},
                                                  {0.0, "0%"},   {0.151, "16%"}, {0.5, "50%"}};
  for (const auto& [opacity, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ColorTypeSettingWidget::percentText(opacity), QString::fromLatin1(text));
  }
}

TEST_F(SettingsScreen, ThePreviewMarksTheSecondLineAndResetRestoresBothColoursInOneChange) {
  AppSettings stored;
  stored.backgroundColor = {0xFF000000, 0.5};
  // The selection colour is stored at opacity 0 so the marked sample line should look the same as
  // the plain one.
  stored.lineSelectColor = {0xFF9C27B0, 0.0};
  LocalStorage::setAppSettings(stored);
  openSettings();
  showSection(SettingPageMenu::color);
  auto* colours = section<ColorSettingPage>();
  // At opacity 0 the marked line looks like the unmarked one.
  const QList<QWidget*> plain = colours->preview()->findChildren<QWidget*>(QStringLiteral("sampleLine"));
  const QList<QWidget*> marked = colours->preview()->findChildren<QWidget*>(QStringLiteral("sampleMarkedLine"));
  ASSERT_EQ(plain.size(), 1);
  ASSERT_EQ(marked.size(), 1);
  spinTurns();
  // Pixel (2, 2) lies inside both sample lines, and each grab renders the line on its own.
  EXPECT_EQ(plain.first()->grab().toImage().pixelColor(2, 2), marked.first()->grab().toImage().pixelColor(2, 2));

  int changes = 0;
  // The listener is tied to the colours section and counts each appSettings change it receives.
  container().listen(settingsProvider.select(&SettingsState::appSettings), colours,
                     [&changes](const AppSettings&) { ++changes; });
  click(colours->findChild<QWidget*>(QStringLiteral("resetButton")));
  // Resetting both colours produces one change, not one per colour.
  EXPECT_EQ(changes, 1);
  const Json saved = storedSettings();
  EXPECT_EQ(saved["background_color"]["value"], 0xFFF5F5F5LL);
  EXPECT_EQ(saved["background_color"]["opacity"], 1.0);
  EXPECT_EQ(saved["line_select_color"]["value"], 0xFFFCAF17LL);
  EXPECT_EQ(saved["line_select_color"]["opacity"], 0.15);
  spinTurns();
  QWidget* line = colours->preview()->findChild<QWidget*>(QStringLiteral("sampleMarkedLine"));
  ASSERT_NE(line, nullptr);
  const QColor fill = line->grab().toImage().pixelColor(2, 2);
  // Red above blue in the marked line shows the amber default selection colour.
  EXPECT_LT(fill.blue(), fill.red()) << "the amber selection shows on the marked line";
}

// Stored settings that cannot be read: the screen opens with the defaults, and the first save
// keeps the old text under a key of its own before it replaces it.
TEST_F(SettingsScreen, UnreadableStoredSettingsOpenWithTheDefaultsAndAreKeptAsideAtTheFirstSave) {
  struct Case {
    const char* what;
    Json stored;
  };
  // The cases cover a broken JSON text, a wrong type, a wrongly cased template name and a value
  // that is not a text at all.
  const Case cases[] = {
      {"not JSON", Json("{\"notice_kitchen_cancel\": fal")},
      {"a text for the box size", Json(R"({"box_size_view": "big"})")},
      {"a wrongly cased template", Json(R"({"bill_return_type": "ByHeight"})")},
      {"a number instead of a text", Json(42)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json values = Json::object();
    // The raw value is placed under the settings key before the store is reopened, so the screen
    // reads it on opening.
    values["qzx.settings"] = c.stored;
    reopenStore(values);
    openSettings();
    // Whatever fails to read, the screen shows exactly the default settings.
    EXPECT_EQ(shown(), AppSettings{});
    auto* sounds = section<AudioNoticeWidget>();
    EXPECT_TRUE(sounds->rowSwitch(Row::cancel)->isChecked());
    EXPECT_EQ(sounds->shownSound(Row::cancel), QStringLiteral("notice_default.mp3"));
    // Opening the screen leaves the unreadable value untouched.
    EXPECT_EQ(storedValue("qzx.settings"), c.stored) << "nothing is written before a change";

    click(sounds->rowSwitch(Row::kitchenDone));
    EXPECT_EQ(storedSettings()["notice_kitchen_done"], false);
    EXPECT_EQ(storedSettings()["notice_kitchen_cancel"], true);
    // The first save copies the old value under "qzx.settings_unreadable" before it writes the new
    // settings.
    EXPECT_EQ(storedValue("qzx.settings_unreadable"), c.stored);
    // Later saves leave the kept text as it is.
    click(sounds->rowSwitch(Row::kitchenDone));
    EXPECT_EQ(storedValue("qzx.settings_unreadable"), c.stored);
    // A second save neither overwrites the kept copy nor adds a second one.
    EXPECT_EQ(storedValue("qzx.settings_unreadable_2"), Json());
    closeSettings();
    // The switch was toggled twice and so is back on, which makes the stored settings equal the
    // defaults again.
    EXPECT_EQ(LocalStorage::getAppSettings(), AppSettings{});
  }
}

}  // namespace
