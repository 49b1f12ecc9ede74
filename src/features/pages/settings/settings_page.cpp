/*
 * Builds the settings screen: an app bar over a row of the section rail and a switch box that
 * holds the current section. Choosing a rail entry only tells the notifier; the watched menuSelect
 * then moves the rail's mark and puts a newly built section in the box. The stored settings are
 * loaded only after the first frame is shown.
 */
#include "features/pages/settings/settings_page.h"

#include "features/pages/settings/audio_notice_widget.h"
#include "features/pages/settings/bill_settings_widget.h"
#include "features/pages/settings/box_col_size_view_widget.h"
#include "features/pages/settings/color_setting_page.h"
#include "features/pages/settings/menu_setting_widget.h"
#include "features/pages/settings/settings_notifier.h"
#include "features/widgets/app_bar_widget.h"
#include "features/widgets/first_frame.h"
#include "features/widgets/switch_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qzx {

SettingsPage::SettingsPage(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("SettingsPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appBar_ = new AppBarWidget(QStringLiteral("Cài đặt"));
  appBar_->addBackButton();
  column->addWidget(appBar_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  rail_ = new MenuSettingWidget;
  row->addWidget(rail_);
  section_ = new SwitchBox;
  section_->setObjectName(QStringLiteral("settingsSection"));
  row->addWidget(section_, 1);
  column->addLayout(row, 1);

  ProviderContainer* source = &container;
  // The rail does not select its own entry; the selection comes back through the watch below.
  connect(rail_, &SideRail::chosen, this,
          [source](qint64 menu) { source->notifier(settingsProvider).changeMenuSelect(SettingPageMenu(menu)); });
  // Watching makes the holder for this opening; it goes when the page goes.
  container.watch(settingsProvider.select(&SettingsState::menuSelect), this, [this](SettingPageMenu menu) {
    shown_ = menu;
    rail_->setCurrent(menu);
    // Each menu change builds a new section widget from sectionFor.
    section_->setContent(sectionFor(menu));
  });
  // Loading waits for the first frame so the page appears before storage is read; isLoaded reports
  // true only after this runs.
  afterFirstFrame(this, [this, source] {
    source->notifier(settingsProvider).initialize();
    loaded_ = true;
  });
}

QWidget* SettingsPage::section() const { return section_->content(); }

// Returns a newly created widget on each call. audioNotice, and any value outside the listed
// cases, falls through to AudioNoticeWidget.
QWidget* SettingsPage::sectionFor(SettingPageMenu menu) {
  switch (menu) {
    case SettingPageMenu::boxColSize:
      return new BoxColSizeViewWidget(container_);
    case SettingPageMenu::bill:
      return new BillSettingsWidget(container_);
    case SettingPageMenu::color:
      return new ColorSettingPage(container_);
    case SettingPageMenu::audioNotice:
      break;
  }
  return new AudioNoticeWidget(container_);
}

}  // namespace qzx
