#pragma once

// The settings screen's state holder and the only writer of the stored application settings:
// every change is saved at once and the shared settings source is read again.

#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/settings/settings_state.h"
#include "models/app_settings.h"
#include "models/record/record.h"

#include <optional>

namespace qzx {

// The settings one change replaces; those left out keep their current value in the state.
struct SettingsChange {
  std::optional<bool> noticeCancel;
  std::optional<bool> noticeKitchenDone;
  std::optional<bool> noticeConfirmLocation;
  std::optional<double> boxSizeView;
  std::optional<BillReturnItemType> billReturnType;
  std::optional<QString> audioDishCancel;
  std::optional<QString> audioDishConfirmLocation;
  std::optional<QString> audioKitchenDone;
  std::optional<ColorSetting> backgroundColor;
  std::optional<ColorSetting> lineSelectColor;
  std::optional<AppPrinterSettingType> appPrinterType;
  std::optional<BillHtmlSetting> billHtmlSetting;
};

class SettingsNotifier : public StateNotifier<SettingsState> {
  Q_OBJECT

 public:
  explicit SettingsNotifier(ProviderContainer& container)
      : StateNotifier<SettingsState>(SettingsState{}), container_(container) {}

  // Shows the stored settings (or the defaults when none are stored or they cannot be read).
  void initialize();
  void changeMenuSelect(SettingPageMenu menu);
  // Replaces the given settings, saves the whole record and makes the shared source read it again.
  //   notifier.onChangeSetting({.noticeCancel = false});
  void onChangeSetting(const SettingsChange& change = {});

 private:
  ProviderContainer& container_;
};

extern const NotifierProvider<SettingsNotifier> settingsProvider;

}  // namespace qzx
