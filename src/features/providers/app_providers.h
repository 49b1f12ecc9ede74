#pragma once

// The shared data sources of the application: settings-derived values, the repositories, the two
// order data sets every working page shows, and the platform queries. Each lives in the container
// that main creates; tests make their own container, overriding what they script.

#include "cores/network/repositories/kitchen_done_repository.h"
#include "cores/network/repositories/order_time_repository.h"
#include "cores/network/repositories/printer_repository.h"
#include "cores/network/repositories/product_repository.h"
#include "cores/network/responses/responses.h"
#include "cores/services/network_info.h"
#include "cores/providers/provider.h"
#include "models/app_settings.h"
#include "models/error_log_model.h"
#include "models/order_time_model.h"
#include "models/printer_model.h"
#include "models/record/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qzx {

// ---- Settings-derived ---------------------------------------------------------------------

// Whether a login token is stored. Every evaluation first applies the stored server address to
// the endpoint addresses, so they are set before any screen can call the server.
extern const FutureProvider<bool> checkLoginProvider;
// Whether a server address is stored.
extern const FutureProvider<bool> checkConfigApiProvider;
// The stored login answer, or none.
extern const FutureProvider<std::optional<LoginResponse>> dataLoginProvider;
// The restaurant prints kitchen tickets.
extern const ValueProvider<bool> checkQzxStatusProvider;
// The signed-in user is a kitchen manager.
extern const ValueProvider<bool> checkKitchenManagerProvider;
// The stored lines whose kitchen ticket failed to print.
extern const ValueProvider<QList<LineItemModel>> itemsPrintErrorProvider;
// The stored application settings, or the defaults.
extern const ValueProvider<AppSettings> appSettingsProvider;
// The label of the stored order type: "Bán Online" or "Tại nhà hàng".
extern const ValueProvider<QString> typeOrderProvider;
// [device number, Wi-Fi address, Wi-Fi name]: "null" for a missing number or address,
// "Không xác định" for a missing name.
extern const FutureProvider<QStringList> deviceProvider;
// Where deviceProvider asks for the address and the network name.
extern const ValueProvider<std::shared_ptr<NetworkInfo>> networkInfoProvider;

// ---- Repositories and order data ----------------------------------------------------------

extern const ValueProvider<std::shared_ptr<OrderTimeRepository>> orderTimeRepositoryProvider;
extern const ValueProvider<std::shared_ptr<PrinterRepository>> printerRepositoryProvider;
extern const ValueProvider<std::shared_ptr<ProductRepository>> productRepositoryProvider;
extern const ValueProvider<std::shared_ptr<KitchenDoneRepository>> kitchenDoneRepositoryProvider;

// The kitchen locations with their printers, loaded afresh at each first watch.
extern const FutureProvider<QList<PrinterLocationModel>> printerLocationProvider;
// The overview and return data set: lines of statuses 1 to 5, reshaped.
extern const FutureProvider<OrderTimeResponse> orderTimeForDashboardAndFinishProvider;
// The kitchen data set: lines of statuses 1, 2, 3 and 6, reshaped.
extern const FutureProvider<OrderTimeResponse> orderTimeForCookingProvider;

// ---- The home shell's clock ----------------------------------------------------------------

// The home state's current time for the view pieces below the pages (the elapsed-time chip): the
// home state holder publishes its state's time here while it lives. None outside the home shell,
// where a chip counts from the present time; watching it starts no home state holder.
class HomeClockNotifier : public StateNotifier<std::optional<DateTime>> {
 public:
  HomeClockNotifier() : StateNotifier(std::nullopt) {}
  void set(const std::optional<DateTime>& time) {
    if (time != state()) setState(time);
  }
};
extern const NotifierProvider<HomeClockNotifier> homeClockProvider;

// ---- Platform and inert -------------------------------------------------------------------

// Whether the main window is full screen, asked of the window manager.
extern const FutureProvider<bool> windowFullScreenProvider;

// What an update offer would carry. The document database that would deliver it is never set up.
struct AppUpdateInfo {
  QString version;
  QString downloadUrl;
  friend bool operator==(const AppUpdateInfo&, const AppUpdateInfo&) = default;
};
// Fails without yielding anything.
extern const StreamProvider<std::optional<AppUpdateInfo>> appUpdateProvider;
// Follows appUpdateProvider; false in every state, since no update is ever offered.
extern const FutureProvider<bool> checkUpdateAppProvider;
// The configuration screen's restaurant directory; fails without yielding entries.
extern const StreamProvider<QList<RestaurantConfigModel>> restaurantConfigsProvider;

}  // namespace qzx
