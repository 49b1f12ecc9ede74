#include "features/pages/settings/menu_setting_widget.h"

#include "features/theme/responsive.h"

#include <QVBoxLayout>

namespace qzx {

namespace {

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
  column()->setContentsMargins(0, Responsive::w(12), 0, Responsive::w(12));
  column()->setSpacing(Responsive::w(8));
  struct Entry {
    AppIcon glyph;
    const char* label;
    SettingPageMenu menu;
  };
  const Entry entries[] = {
      {AppIcon::notificationBell, "Âm thanh", SettingPageMenu::audioNotice},
      {AppIcon::agenda, "Hiển thị", SettingPageMenu::boxColSize},
      {AppIcon::printOutline, "Bill", SettingPageMenu::bill},
      {AppIcon::palette, "Màu sắc", SettingPageMenu::color},
  };
  for (const Entry& e : entries)
    column()->addWidget(addEntry<MenuSettingEntry>(qint64(e.menu), e.glyph, QString::fromUtf8(e.label)));
  column()->addStretch(1);
}

QList<MenuSettingEntry*> MenuSettingWidget::entries() const {
  QList<MenuSettingEntry*> typed;
  for (SideRailEntry* entry : SideRail::entries()) typed << static_cast<MenuSettingEntry*>(entry);
  return typed;
}

}  // namespace qzx
