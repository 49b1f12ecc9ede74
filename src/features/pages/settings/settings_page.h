#pragma once

#include "features/pages/settings/settings_state.h"

#include <QWidget>

namespace qzx {

class AppBarWidget;
class MenuSettingWidget;
class ProviderContainer;
class SwitchBox;

// "Cài đặt": the local preferences of this kitchen computer, in four sections chosen on a side
// rail. Every control saves at once through the settings holder; there is no save button.
class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(ProviderContainer& container, QWidget* parent = nullptr);

  AppBarWidget* appBar() const { return appBar_; }
  MenuSettingWidget* rail() const { return rail_; }
  // The section shown beside the rail.
  QWidget* section() const;
  SettingPageMenu shownMenu() const { return shown_; }
  // Whether the stored settings have been loaded (after the first frame).
  bool isLoaded() const { return loaded_; }

 private:
  QWidget* sectionFor(SettingPageMenu menu);

  ProviderContainer& container_;
  AppBarWidget* appBar_ = nullptr;
  MenuSettingWidget* rail_ = nullptr;
  SwitchBox* section_ = nullptr;
  SettingPageMenu shown_ = SettingPageMenu::audioNotice;
  bool loaded_ = false;
};

}  // namespace qzx
