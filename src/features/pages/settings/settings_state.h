#pragma once

#include "models/app_settings.h"
#include "models/record/record.h"

namespace qzx {

// The sections of the settings screen, in the order of its side rail.
enum class SettingPageMenu { audioNotice, boxColSize, bill, color };
QZX_ENUM(SettingPageMenu, "audioNotice", "boxColSize", "bill", "color")

struct SettingsState {
  AppSettings appSettings;
  SettingPageMenu menuSelect = SettingPageMenu::audioNotice;

  QZX_RECORD(SettingsState,
             QZX_FIELD("appSettings", appSettings),
             QZX_FIELD("menuSelect", menuSelect))
};

}  // namespace qzx
