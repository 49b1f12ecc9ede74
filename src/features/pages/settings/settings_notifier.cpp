#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/settings_state.h"

#include "features/providers/app_providers.h"
#include "cores/storage/local_storage.h"

namespace qzx {

QZX_RECORD_DEFINE(SettingsState)

const NotifierProvider<SettingsNotifier> settingsProvider{
    "settingsProvider", ProviderLifetime::AutoDispose,
    [](ProviderRef ref) { return std::make_unique<SettingsNotifier>(ref.container()); }};

void SettingsNotifier::initialize() {
  update([&](SettingsState& next) { next.appSettings = LocalStorage::getAppSettings(); });
}

void SettingsNotifier::changeMenuSelect(SettingPageMenu menu) {
  update([&](SettingsState& next) { next.menuSelect = menu; });
}

void SettingsNotifier::onChangeSetting(const SettingsChange& change) {
  AppSettings settings = state().appSettings;
  auto apply = [](auto& field, const auto& given) {
    if (given) field = *given;
  };
  apply(settings.noticeKitchenCancel, change.noticeCancel);
  apply(settings.noticeKitchenDone, change.noticeKitchenDone);
  apply(settings.noticeKitchenConfirmLocation, change.noticeConfirmLocation);
  apply(settings.boxSizeView, change.boxSizeView);
  apply(settings.billReturnType, change.billReturnType);
  apply(settings.audioDishCancel, change.audioDishCancel);
  apply(settings.audioDishConfirmLocation, change.audioDishConfirmLocation);
  apply(settings.audioKitchenDone, change.audioKitchenDone);
  apply(settings.backgroundColor, change.backgroundColor);
  apply(settings.lineSelectColor, change.lineSelectColor);
  apply(settings.appPrinterType, change.appPrinterType);
  apply(settings.billHtmlSetting, change.billHtmlSetting);

  update([&](SettingsState& next) { next.appSettings = settings; });
  // The store answers later reads with the new value at once, whatever happens to its file write.
  LocalStorage::setAppSettings(settings);
  if (!isDisposed()) container_.invalidate(appSettingsProvider);
}

}  // namespace qzx
