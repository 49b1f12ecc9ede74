// The settings screen opened from the drawer over the return page of the real shell: a box size
// and a background chosen there reach the return page while the settings screen is still open.

#include "finish_page/finish_page_fixture.h"

#include "features/pages/settings/box_col_size_view_widget.h"
#include "features/pages/settings/color_setting_page.h"
#include "features/pages/settings/menu_setting_widget.h"
#include "features/pages/settings/settings_page.h"

#include <QSlider>

using namespace finish_page_test;

namespace {

class SettingsOverReturnPage : public FinishPageTest {};

TEST_F(SettingsOverReturnPage, ABoxSizeAndABackgroundChosenReachTheOpenReturnPage) {
  openReturnPage();
  VirtualScrollArea* boxes = view<FinishViewByTableWidget>()->boxes();
  ASSERT_NE(boxes, nullptr);
  ASSERT_FALSE(builtBoxes(boxes).isEmpty());
  EXPECT_EQ(builtBoxes(boxes).first()->width(), 300);
  const QPoint corner(page()->width() - 3, page()->height() - 3);
  const QColor before = page()->grab().toImage().pixelColor(corner);

  click(shell->appBar()->findChild<QWidget*>(QStringLiteral("drawerButton")));
  click(buttonWithText(shell->drawer(), QStringLiteral("Cài đặt")));
  ASSERT_TRUE(spinUntil([&] {
    auto* settings = qobject_cast<SettingsPage*>(topRoute());
    return settings && settings->isLoaded();
  }));
  auto* settings = qobject_cast<SettingsPage*>(topRoute());
  click(settings->rail()->entry(SettingPageMenu::boxColSize));
  spinTurns();
  auto* display = qobject_cast<BoxColSizeViewWidget*>(settings->section());
  ASSERT_NE(display, nullptr);
  display->slider()->setFocus();
  QTest::keyClick(display->slider(), Qt::Key_PageUp);  // 300 to 350
  spinTurns();
  // The return page beneath is hidden behind the settings screen, yet already sized anew.
  boxes = view<FinishViewByTableWidget>()->boxes();
  ASSERT_FALSE(builtBoxes(boxes).isEmpty());
  EXPECT_EQ(builtBoxes(boxes).first()->width(), 350);

  click(settings->rail()->entry(SettingPageMenu::color));
  spinTurns();
  auto* colours = qobject_cast<ColorSettingPage*>(settings->section());
  ASSERT_NE(colours, nullptr);
  click(colours->backgroundCard()->chips().at(10));  // black

  click(settings->appBar()->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(spinUntil([&] { return navigator()->routeCount() == 1; }));
  spinTurns();
  EXPECT_EQ(builtBoxes(view<FinishViewByTableWidget>()->boxes()).first()->width(), 350);
  const QColor after = page()->grab().toImage().pixelColor(corner);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, QColor(Qt::black)) << "the page background is the colour chosen";
  saveScreenshot(&frame(), QStringLiteral("settings_reached_return_page"));
}

}  // namespace
