/*
 * Sets up the settings screen's side rail: a fixed look handed to SideRail and four entries whose
 * keys are SettingPageMenu values cast to qint64. The header's setCurrent and entry cast them the
 * same way.
 */
#include "features/pages/settings/menu_setting_widget.h"

#include "features/theme/responsive.h"

#include <QVBoxLayout>

namespace qzx {

namespace {

// Fixed geometry for the rail: 112 wide, with entries 84 tall and a 64 by 38 pill mark of radius
// 19. Labels are grey and turn bold accent on the chosen entry.
const SideRailLook kSettingsRail{.width = 112,
                                 .icon = 28,
                                 .entryHeight = 84,
                                 .iconTop = 13,
                                 .labelTop = 50,
                                 .labelHeight = 28,
                                 .mark = SideRailLook::Mark::pill,
                                 .markRadius = 19,
                                 .pillWidth = 64,
                                 .pillHeight = 38,
                                 .hover = true,
                                 .focus = SideRailLook::FocusRing::dotted,
                                 .label = AppTextStyle::medium(QColor::fromRgba(AppColors::grey), 15),
                                 .chosenLabel = AppTextStyle::bold(QColor::fromRgba(AppColors::accent), 15)};

}  // namespace

MenuSettingWidget::MenuSettingWidget(QWidget* parent) : SideRail(kSettingsRail, parent) {
  setObjectName(QStringLiteral("MenuSettingWidget"));
  Responsive::setMargins(column(), 0, 12, 0, 12);
  Responsive::setSpacing(column(), 8);
  // The list order is the rail's top-to-bottom order. Each key must be a SettingPageMenu cast to
  // qint64 so that MenuSettingEntry::menu can cast it back.
  addEntries<MenuSettingEntry>(column(), {{qint64(SettingPageMenu::audioNotice), AppIcon::notificationBell, "Âm thanh"},
                                          {qint64(SettingPageMenu::boxColSize), AppIcon::agenda, "Hiển thị"},
                                          {qint64(SettingPageMenu::bill), AppIcon::printOutline, "Bill"},
                                          {qint64(SettingPageMenu::color), AppIcon::palette, "Màu sắc"}});
  // The stretch keeps the entries packed at the top.
  column()->addStretch(1);
}

// The static_cast holds because the constructor adds only MenuSettingEntry items.
QList<MenuSettingEntry*> MenuSettingWidget::entries() const {
  QList<MenuSettingEntry*> typed;
  for (SideRailEntry* entry : SideRail::entries()) typed << static_cast<MenuSettingEntry*>(entry);
  return typed;
}

}  // namespace qzx
