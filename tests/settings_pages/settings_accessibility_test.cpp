// The settings sliders as an accessibility client meets them: value, range and step in what the
// screen shows beside them (pixels, per cent), not in the fine steps they move by, and a value
// set over accessibility stored in those units.

#include "settings_fixture.h"

#include "features/pages/settings/box_col_size_view_widget.h"
#include "features/pages/settings/color_setting_page.h"
#include "support/screen_reader.h"

#include <QAccessibleValueInterface>
#include <QSlider>

using namespace settings_test;

namespace {

// One row per slider: how to find it and the text beside it, its accessible name, its current,
// minimum and maximum in display units, and its spoken value. It also gives a value to set, how to
// read that value back from the stored file, and the stored and shown results expected afterwards.
struct SliderCase {
  const char* what;
  SettingPageMenu section;
  std::function<QAbstractSlider*(QWidget* page)> slider;
  std::function<QString(QWidget* page)> shown;  // the text beside it
  QString name;
  double current, minimum, maximum;
  QString valueText;
  // A value in display units, so 40 means 40 per cent and 500 means 500 pixels.
  double set;  // over accessibility
  std::function<double(const Json& stored)> stored;
  // Stored units can differ from display units. Box size stores the pixels as they are, while the
  // colour opacities store a fraction: 40 gives 0.4, and 7.5 gives 0.075 with "8%" shown.
  double storedAfter;
  QString shownAfter;
};

}  // namespace

TEST_F(SettingsPageTest, EachSliderSpeaksInWhatItShowsAndTakesAValueInThoseUnits) {
  const auto display = [](QWidget* page) { return page->findChild<BoxColSizeViewWidget*>(); };
  const auto lineSelect = [](QWidget* page) { return page->findChild<ColorSettingPage*>()->lineSelectCard(); };
  const auto background = [](QWidget* page) { return page->findChild<ColorSettingPage*>()->backgroundCard(); };
  const SliderCase cases[] = {
      {"box size", SettingPageMenu::boxColSize, [&](QWidget* p) { return display(p)->slider(); },
       [&](QWidget* p) { return display(p)->shownValue(); }, QStringLiteral("Kích thước hiển thị"), 300, 100, 1000,
       QStringLiteral("300"), 500, [](const Json& s) { return s["box_size_view"].get<double>(); }, 500,
       QStringLiteral("500")},
      {"selection colour", SettingPageMenu::color, [&](QWidget* p) { return lineSelect(p)->slider(); },
       [&](QWidget* p) { return lineSelect(p)->shownPercent(); }, QStringLiteral("Dòng chọn món ăn: cường độ"), 15, 0,
       100, QStringLiteral("15%"), 40, [](const Json& s) { return s["line_select_color"]["opacity"].get<double>(); },
       0.4, QStringLiteral("40%")},
      {"background", SettingPageMenu::color, [&](QWidget* p) { return background(p)->slider(); },
       [&](QWidget* p) { return background(p)->shownPercent(); }, QStringLiteral("Màu nền: cường độ"), 100, 0, 100,
       QStringLiteral("100%"), 7.5, [](const Json& s) { return s["background_color"]["opacity"].get<double>(); }, 0.075,
       QStringLiteral("8%")},
  };
  SettingsPage* page = openSettings();
  // The sections are shown one after another on the same page, and both colour cases reuse the
  // colour section.
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.what);
    showSection(c.section);
    QAbstractSlider* slider = c.slider(page);
    ASSERT_NE(slider, nullptr);
    // The reader finds it by its name and reads the value beside it.
    const auto element = elementOf(readAloud(page), slider);
    ASSERT_TRUE(element.has_value()) << "the reader does not reach the slider";
    EXPECT_EQ(element->role, QAccessible::Slider);
    EXPECT_EQ(element->name, c.name);
    EXPECT_EQ(element->value, c.valueText);
    EXPECT_EQ(element->value, c.shown(page));
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(slider)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.current);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.minimum);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.maximum);
    // A step of 1 in display units, whatever finer steps the slider uses internally.
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 1.0) << "a key press moves 1 px or 1 %";

    // The stored file is read right after the call without spinning, so the write is expected to
    // happen before setCurrentValue returns.
    value->setCurrentValue(c.set);
    EXPECT_DOUBLE_EQ(c.stored(storedSettings()), c.storedAfter);
    EXPECT_EQ(c.shown(page), c.shownAfter);
    // The current value reads back exactly as set, for example 7.5, even where the shown text
    // rounds it to 8%.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.set);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Value), c.shownAfter);
  }
}
