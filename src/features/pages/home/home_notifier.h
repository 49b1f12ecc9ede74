#pragma once

// The home shell's state holder: follows the server's real-time channel (reopened a few seconds
// after every failure, and reloading on its return what a notice would, since the notices sent
// meanwhile are lost), polls the overview data set while the channel is down, prints new
// dishes automatically on a manager's station of a ticket-printing restaurant, and loads the
// main bill printers.

#include "cores/network/redis_subscriber.h"
#include "cores/network/repositories/printer_repository.h"
#include "cores/network/responses/responses.h"
#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/home/home_state.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace qzx {

// What the automatic pass did in this run; kept beside the order data, so the holder of the next
// login sees it too.
struct AutoPrintLedger {
  // Lines a pass set to status 4: printed (or stored as unprinted) once, never again by a pass,
  // whatever status the server lists them at afterwards.
  QSet<qint64> handled;
  // Lines whose status update failed after it may have reached the server; the next overview data
  // tells which of them are at status 4 now.
  QList<LineItemModel> inDoubt;
};

extern const ValueProvider<std::shared_ptr<AutoPrintLedger>> autoPrintLedgerProvider;

class HomeNotifier : public StateNotifier<HomeState> {
  Q_OBJECT

 public:
  struct Options {
    // Wait after a failed attempt or a lost channel before the next attempt.
    std::chrono::milliseconds reconnectDelay{std::chrono::seconds(5)};
    // Each attempt's time limit and the PING that notices a channel gone silent.
    RedisSubscriber::Limits channelLimits;
    // While the channel is down, the overview data set is reloaded once this many whole seconds
    // have passed since the last automatic-print pass or polling reload.
    std::chrono::seconds pollingInterval{60};
    // After a pass that could send nothing (a printer unreachable, the status update refused),
    // the overview data set is reloaded for the next pass only after this pause, so that a
    // printer that is down does not turn the pass and the reload into a busy loop.
    std::chrono::milliseconds retryPause{std::chrono::seconds(5)};
    std::function<DateTime()> clock = [] { return DateTime::now(); };
  };

  static constexpr const char* kChannel = "item-channel";

  // Opens the real-time channel at once.
  HomeNotifier(std::shared_ptr<PrinterRepository> printerRepository, ProviderContainer& container);
  HomeNotifier(std::shared_ptr<PrinterRepository> printerRepository, ProviderContainer& container,
               Options options);
  ~HomeNotifier() override;

  // The first page (overview at a ticket-printing restaurant or for a kitchen manager, else the
  // kitchen page); the clock and the polling minute start now.
  void init();
  QCoro::Task<> getPrinterMain();
  void changePrinter(const PrinterModel& printer);
  void changePageIndex(PageIndexHome page);
  // Opens the channel unless it is up; drops an attempt under way or a pending reconnect first,
  // so there is never more than one connection.
  void listenRedisChannel();
  void updateRealtimeEvent(HomeRealtimeEvent event);
  // Prints new dishes whenever the overview data set arrives; only on a manager's station of a
  // ticket-printing restaurant.
  void listenAutoPrint();
  void updateCurrentTime();
  // The polling step of the shell's tick.
  void checkAutoPrintLastTime();
  void updateAutoPrintLastTime();
  void logout();

  // One array pushed on the channel: [kind, channel, payload].
  void onRedisMessage(const QStringList& message);

 protected:
  void onDispose() override;

 private:
  void onSubscribed();
  void reconnectRedis();
  void dropSubscriber();
  void reloadOverview();
  // What every notice reloads, whatever it says: the overview data set, and the kitchen data set
  // while the kitchen page is shown.
  void reloadAsNotice();
  void reloadCoalesced(const FutureProvider<OrderTimeResponse>& provider, ProviderSubscription& waiting);
  void onOverviewData(const AsyncValue<OrderTimeResponse>& value);
  QCoro::Task<> autoPrintPass(OrderTimeResponse data);
  enum class PrintOutcome {
    printed,    // every line set to status 4 and printed
    leftovers,  // set to status 4, some lines stored in the print-error list
    skipped,    // nothing sent: a printer unreachable, the restaurant stopped printing, or an error
    inDoubt,    // the status update failed once sent: the lines wait for the server's next data
  };
  // Checks the printers, sets the lines to status 4, prints them with retries.
  static QCoro::Task<PrintOutcome> printAuto(QList<LineItemModel> lines, QPointer<ProviderContainer> container,
                                             StateNotifierBase::Guard alive, std::shared_ptr<AutoPrintLedger> ledger);
  // Prints lines already at status 4, with retries; what is left goes to the print-error list.
  static QCoro::Task<PrintOutcome> printSetLines(QList<LineItemModel> lines, QPointer<ProviderContainer> container,
                                                 StateNotifierBase::Guard alive);
  DateTime now() const { return options_.clock(); }

  std::shared_ptr<PrinterRepository> printerRepository_;
  ProviderContainer& container_;
  Options options_;
  RedisSubscriber* subscriber_ = nullptr;
  bool subscribedBefore_ = false;  // the channel has been up once in this shell
  QTimer reconnectTimer_;
  QTimer retryTimer_;
  ProviderSubscription autoPrintSubscription_;
  std::shared_ptr<AutoPrintLedger> ledger_;
  ProviderSubscription overviewReloadWaiting_;
  ProviderSubscription cookingReloadWaiting_;
};

extern const NotifierProvider<HomeNotifier> homeProvider;

}  // namespace qzx
