/*
 * Holds the settings screen's state: the section chosen on the rail and the full AppSettings
 * record. initialize loads the record from LocalStorage and falls back to defaults if reading
 * throws, reporting that case as a fault. onChangeSetting merges a partial SettingsChange into the
 * current record, publishes it, saves it and invalidates appSettingsProvider so other readers load
 * it again. settingsProvider is auto-disposed and builds the notifier with its container.
 */
#include "features/pages/settings/settings_notifier.h"
#include "features/pages/settings/settings_state.h"

#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "features/providers/app_providers.h"

namespace qzx {

QZX_RECORD_DEFINE(SettingsState)

const NotifierProvider<SettingsNotifier> settingsProvider{
    "settingsProvider", ProviderLifetime::AutoDispose,
    [](ProviderRef ref) { return std::make_unique<SettingsNotifier>(ref.container()); }};

void SettingsNotifier::initialize() {
  // Starts from defaults, so a throw in the read below leaves the defaults in place.
  AppSettings stored;
  try {
    stored = LocalStorage::getAppSettings();
  } catch (const std::exception& e) {
    // The screen starts from the defaults; the store keeps the unreadable text aside at the
    // first save.
    FirestoreService::pushFault(
        QStringLiteral("SettingsNotifier.initialize"),
        QStringLiteral("stored settings cannot be read, showing the defaults: ") + QString::fromUtf8(e.what()));
  }
  // Publishes even after a failed read, so the screen shows the defaults.
  update([&](SettingsState& next) { next.appSettings = stored; });
}

void SettingsNotifier::changeMenuSelect(SettingPageMenu menu) {
  update([&](SettingsState& next) { next.menuSelect = menu; });
}

void SettingsNotifier::onChangeSetting(const SettingsChange& change) {
  AppSettings settings = state().appSettings;
  // Overwrites a field only when the change carries a value. For example, {.noticeCancel = false}
  // sets noticeKitchenCancel to false and leaves every other field as it was.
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

  // The state is published before saving, so watchers see the new value before the store write and
  // the invalidation.
  update([&](SettingsState& next) { next.appSettings = settings; });
  // The store answers later reads with the new value at once, whatever happens to its file write.
  LocalStorage::setAppSettings(settings);
  // Once the notifier is disposed it no longer touches the container.
  if (!isDisposed()) container_.invalidate(appSettingsProvider);
}

}  // namespace qzx
