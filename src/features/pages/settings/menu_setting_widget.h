#pragma once

#include "features/pages/settings/settings_state.h"
#include "features/widgets/side_rail.h"

#include <QList>

namespace qzx {

// One entry of the settings rail, in the page's words.
class MenuSettingEntry : public SideRailEntry {
  Q_OBJECT
 public:
  using SideRailEntry::SideRailEntry;
  SettingPageMenu menu() const { return SettingPageMenu(key()); }
};

// The side rail of the settings screen: its four sections in order, the current one selected.
// Pressing an entry reports its section through chosen().
class MenuSettingWidget : public SideRail {
  Q_OBJECT
 public:
  explicit MenuSettingWidget(QWidget* parent = nullptr);
  void setCurrent(SettingPageMenu menu) { SideRail::setCurrent(qint64(menu)); }
  QList<MenuSettingEntry*> entries() const;
  MenuSettingEntry* entry(SettingPageMenu menu) const {
    return static_cast<MenuSettingEntry*>(SideRail::entry(qint64(menu)));
  }
};

}  // namespace qzx
