/*
 * Defines the shared providers declared in the header: stored-setting reads, repository
 * singletons, the two order data loads, the home clock holder and the platform queries. Most
 * synchronous reads of stored values go through readOrFallback, which reports a failed read with
 * pushFault and returns a default instead. Both order data providers share loadOrderData and
 * differ only in the status list. The update and restaurant directory streams fail at once with
 * the same missing-database error.
 */
#include "features/providers/app_providers.h"

#include "configs/api_config.h"
#include "configs/app_config.h"
#include "configs/item_status.h"
#include "cores/services/firestore_service.h"
#include "cores/services/plugin_clients.h"
#include "cores/storage/local_storage.h"
#include "utils/order_time_util.h"

#include <stdexcept>

namespace qzx {

namespace {

// Short names for the two lifetimes passed to the providers below.
constexpr auto Keep = ProviderLifetime::Keep;
constexpr auto AutoDispose = ProviderLifetime::AutoDispose;

// A stored value that cannot be read must not take a screen down with it: the source then shows
// what a fresh store would hold, and the stored text stays as it is.
template <class T, class Read>
T readOrFallback(Read read, T fallback, const char* what) {
  // Only std::exception and its subclasses are caught; anything else still propagates out of the
  // provider.
  try {
    return read();
  } catch (const std::exception& e) {
    // The fault names what was read, e.g. "stored settings cannot be read, using the defaults: "
    // followed by the exception text.
    FirestoreService::pushFault(QStringLiteral("LocalStorage read"),
                                QStringLiteral("stored %1 cannot be read, using the defaults: %2")
                                    .arg(QString::fromLatin1(what), QString::fromUtf8(e.what())));
    return fallback;
  }
}

QCoro::Task<OrderTimeResponse> loadOrderData(ProviderRef ref, QList<qint64> status) {
  // The repository comes from its provider, so a container that overrides
  // orderTimeRepositoryProvider changes where the data comes from.
  const auto repository = ref.read(orderTimeRepositoryProvider);
  const OrderTimeResponse answer = co_await repository->getData(status);
  // The raw answer is reshaped by OrderTimeUtil::compressDataAPI before it reaches the watchers.
  co_return OrderTimeUtil::compressDataAPI(answer);
}

std::exception_ptr documentDatabaseMissing() {
  // A fresh exception is made at each call, so each stream gets its own exception_ptr.
  return std::make_exception_ptr(std::runtime_error("the document database is not set up on this system"));
}

// [device number, Wi-Fi address, Wi-Fi name] with the texts shown for what is missing.
QStringList deviceTexts(std::optional<qint64> deviceId, const std::optional<QString>& address,
                        const std::optional<QString>& name) {
  auto orText = [](const std::optional<QString>& text, const QString& missing) {
    // An empty text counts as missing, just like an absent one.
    return (text && !text->isEmpty()) ? *text : missing;
  };
  // Only an absent device id becomes "null"; an id of 0 prints as "0".
  return {deviceId ? QString::number(*deviceId) : QStringLiteral("null"), orText(address, QStringLiteral("null")),
          orText(name, QStringLiteral("Không xác định"))};
}

}  // namespace

// ---- Settings-derived ---------------------------------------------------------------------

const FutureProvider<bool> checkLoginProvider{
    "checkLoginProvider", AutoDispose, [](ProviderRef) -> QCoro::Task<bool> {
      const QString token = LocalStorage::getToken();
      // The server address is applied before the token check, and even when no token is stored.
      ApiConfig::changeApi(LocalStorage::getApiUrl());
      co_return !token.isEmpty();
    }};

const FutureProvider<bool> checkConfigApiProvider{
    "checkConfigApiProvider", Keep,
    [](ProviderRef) -> QCoro::Task<bool> { co_return !LocalStorage::getApiUrl().isEmpty(); }};

const FutureProvider<std::optional<LoginResponse>> dataLoginProvider{
    "dataLoginProvider", AutoDispose,
    [](ProviderRef) -> QCoro::Task<std::optional<LoginResponse>> { co_return LocalStorage::getDataLogin(); }};

const ValueProvider<bool> checkQzxStatusProvider{"checkQzxStatusProvider", AutoDispose, [](ProviderRef) {
                                                   // A login data read that fails reads as false rather
                                                   // than as an error.
                                                   return readOrFallback([] { return LocalStorage::checkQzxStatus(); },
                                                                         false, "login data");
                                                 }};

const ValueProvider<bool> checkKitchenManagerProvider{
    "checkKitchenManagerProvider", AutoDispose, [](ProviderRef) {
      return readOrFallback([] { return LocalStorage::checkKitchenManager(); }, false, "login data");
    }};

const ValueProvider<QList<LineItemModel>> itemsPrintErrorProvider{
    "itemsPrintErrorProvider", AutoDispose, [](ProviderRef) {
      // An unreadable list reads as empty.
      return readOrFallback([] { return LocalStorage::getItemsPrintError(); }, QList<LineItemModel>{},
                            "print-error list");
    }};

// The fallback is a default-constructed AppSettings.
const ValueProvider<AppSettings> appSettingsProvider{
    "appSettingsProvider", Keep,
    [](ProviderRef) { return readOrFallback([] { return LocalStorage::getAppSettings(); }, AppSettings{}, "settings"); }};

// Any stored type other than AppConfig::typeOrderOnline, empty included, gives the restaurant
// label; this read is not wrapped in readOrFallback, so its failure propagates.
const ValueProvider<QString> typeOrderProvider{"typeOrderProvider", AutoDispose, [](ProviderRef) {
                                                 return LocalStorage::getTypeOrderWaiter() == AppConfig::typeOrderOnline
                                                            ? appConfig().typeOrderOnlineLabel
                                                            : appConfig().typeOrderRestaurantLabel;
                                               }};

const ValueProvider<std::shared_ptr<NetworkInfo>> networkInfoProvider{
    "networkInfoProvider", Keep, [](ProviderRef) -> std::shared_ptr<NetworkInfo> {
      // Answers come from SystemNetworkInfo.
      return std::make_shared<SystemNetworkInfo>();
    }};

const FutureProvider<QStringList> deviceProvider{
    "deviceProvider", Keep, [](ProviderRef ref) -> QCoro::Task<QStringList> {
      // The device id is read synchronously; the address is awaited before the name, so the two
      // queries run one after the other.
      const auto info = ref.read(networkInfoProvider);
      const std::optional<qint64> deviceId = LocalStorage::getDeviceId();
      const std::optional<QString> address = co_await info->wifiAddress();
      const std::optional<QString> name = co_await info->wifiName();
      co_return deviceTexts(deviceId, address, name);
    }};

// ---- Repositories and order data ----------------------------------------------------------

const ValueProvider<std::shared_ptr<OrderTimeRepository>> orderTimeRepositoryProvider{
    "orderTimeRepositoryProvider", Keep,
    [](ProviderRef) -> std::shared_ptr<OrderTimeRepository> { return std::make_shared<OrderTimeRepositoryImpl>(); }};

const ValueProvider<std::shared_ptr<PrinterRepository>> printerRepositoryProvider{
    "printerRepositoryProvider", Keep,
    [](ProviderRef) -> std::shared_ptr<PrinterRepository> { return std::make_shared<PrinterRepositoryImpl>(); }};

const ValueProvider<std::shared_ptr<ProductRepository>> productRepositoryProvider{
    "productRepositoryProvider", Keep,
    [](ProviderRef) -> std::shared_ptr<ProductRepository> { return std::make_shared<ProductRepositoryImpl>(); }};

const ValueProvider<std::shared_ptr<KitchenDoneRepository>> kitchenDoneRepositoryProvider{
    "kitchenDoneRepositoryProvider", Keep, [](ProviderRef) -> std::shared_ptr<KitchenDoneRepository> {
      return std::make_shared<KitchenDoneRepositoryImpl>();
    }};

const FutureProvider<QList<PrinterLocationModel>> printerLocationProvider{
    "printerLocationProvider", AutoDispose, [](ProviderRef ref) -> QCoro::Task<QList<PrinterLocationModel>> {
      const auto repository = ref.read(printerRepositoryProvider);
      // Awaits the repository's kitchen locations and returns them unchanged.
      co_return co_await repository->getPrinterLocation();
    }};

// Same loader as the cooking set below, with otParamFinish's statuses.
const FutureProvider<OrderTimeResponse> orderTimeForDashboardAndFinishProvider{
    "orderTimeForDashboardAndFinishProvider", Keep,
    [](ProviderRef ref) { return loadOrderData(ref, ItemStatus::otParamFinish.status); }};

const FutureProvider<OrderTimeResponse> orderTimeForCookingProvider{
    "orderTimeForCookingProvider", Keep,
    [](ProviderRef ref) { return loadOrderData(ref, ItemStatus::otParamCooking.status); }};

// ---- The home shell's clock ----------------------------------------------------------------

const NotifierProvider<HomeClockNotifier> homeClockProvider{
    "homeClockProvider", AutoDispose, [](ProviderRef) { return std::make_unique<HomeClockNotifier>(); }};

// ---- Platform and inert -------------------------------------------------------------------

const FutureProvider<bool> windowFullScreenProvider{
    "windowFullScreenProvider", AutoDispose, [](ProviderRef) -> QCoro::Task<bool> {
      // The answer comes straight from WindowManagerClient::isFullScreen.
      co_return co_await WindowManagerClient::isFullScreen();
    }};

// The stream reports the missing-database error right away and never adds a value.
const StreamProvider<std::optional<AppUpdateInfo>> appUpdateProvider{
    "appUpdateProvider", AutoDispose,
    [](ProviderRef, StreamSink<std::optional<AppUpdateInfo>> sink) { sink.addError(documentDatabaseMissing()); }};

const FutureProvider<bool> checkUpdateAppProvider{
    "checkUpdateAppProvider", AutoDispose, [](ProviderRef ref) -> QCoro::Task<bool> {
      // Followed so the check is renewed with the update source; this system offers no update,
      // so loading, failed and answered all read as no update.
      [[maybe_unused]] const auto update = ref.watch(appUpdateProvider);
      co_return false;
    }};

// Like appUpdateProvider, it fails at once with the missing-database error.
const StreamProvider<QList<RestaurantConfigModel>> restaurantConfigsProvider{
    "restaurantConfigsProvider", AutoDispose,
    [](ProviderRef, StreamSink<QList<RestaurantConfigModel>> sink) { sink.addError(documentDatabaseMissing()); }};

}  // namespace qzx
