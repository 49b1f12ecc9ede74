#include "features/pages/home/home_notifier.h"
#include "features/pages/home/home_state.h"

#include "cores/services/detached_task.h"
#include "cores/network/redis_subscriber.h"
#include "cores/network/repositories/line_item_repository.h"
#include "features/providers/app_providers.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/ip_config_helper.h"
#include "utils/order_time_util.h"

#include <QHash>

#include <utility>

namespace qzx {

QZX_RECORD_DEFINE(HomeState)

namespace {

constexpr int kPrintAttempts = 4;  // one and three more

void logRedis(const QString& message) {
  ErrorLogModel log;
  log.action = QStringLiteral("Connect Redis");
  log.errorMessage = message;
  FirestoreService::pushErrorLogs(log);
}

// The text searched for notices: "data" -> "data" of the payload in its text form. Throws for a
// payload that is not JSON or has no "data" object.
QString noticeText(const QString& payload) {
  const Json root = rec::parseJson(payload);
  if (!root.is_object()) throw std::runtime_error("payload is not an object");
  const auto outer = root.find("data");
  if (outer == root.end() || !outer->is_object()) throw std::runtime_error("payload has no data");
  const auto inner = outer->find("data");
  if (inner == outer->end() || inner->is_null()) return QStringLiteral("null");
  return rec::Codec<Json>::text(*inner);
}

// A flag of the stored login data; false when that data cannot be read, as on a fresh store.
bool storedFlag(bool (*read)()) {
  try {
    return read();
  } catch (...) {
    return false;
  }
}

}  // namespace

const ValueProvider<std::shared_ptr<AutoPrintLedger>> autoPrintLedgerProvider{
    "autoPrintLedgerProvider", ProviderLifetime::Keep, [](ProviderRef) { return std::make_shared<AutoPrintLedger>(); }};

const NotifierProvider<HomeNotifier> homeProvider{
    "homeProvider", ProviderLifetime::AutoDispose, [](ProviderRef ref) {
      return std::make_unique<HomeNotifier>(ref.read(printerRepositoryProvider), ref.container());
    }};

HomeNotifier::HomeNotifier(std::shared_ptr<PrinterRepository> printerRepository, ProviderContainer& container)
    : HomeNotifier(std::move(printerRepository), container, Options{}) {}

HomeNotifier::HomeNotifier(std::shared_ptr<PrinterRepository> printerRepository, ProviderContainer& container,
                           Options options)
    : StateNotifier<HomeState>(HomeState{}),
      printerRepository_(std::move(printerRepository)),
      container_(container),
      options_(std::move(options)) {
  // The view pieces below the pages read the current time through the home clock, kept while
  // this holder lives.
  container_.watch(homeClockProvider, this, [](const std::optional<DateTime>&) {});
  connect(this, &StateNotifierBase::stateChanged, this,
          [this] { container_.notifier(homeClockProvider).set(state().currentTime); });
  reconnectTimer_.setSingleShot(true);
  connect(&reconnectTimer_, &QTimer::timeout, this, &HomeNotifier::listenRedisChannel);
  retryTimer_.setSingleShot(true);
  connect(&retryTimer_, &QTimer::timeout, this, [this] {
    if (!isDisposed()) container_.invalidate(orderTimeForDashboardAndFinishProvider);
  });
  listenRedisChannel();
}

HomeNotifier::~HomeNotifier() { dropSubscriber(); }

void HomeNotifier::init() {
  update([&](HomeState& next) {
    next.pageIndex = (storedFlag(&LocalStorage::checkQzxStatus) || storedFlag(&LocalStorage::checkKitchenManager))
                         ? PageIndexHome::dashboard
                         : PageIndexHome::cooking;
    next.currentTime = now();
    next.autoPrintLastTime = now();
  });
}

QCoro::Task<> HomeNotifier::getPrinterMain() {
  auto alive = this->alive();
  update([&](HomeState& loading) { loading.isLoadingPrinterMain = true; });
  auto repository = printerRepository_;
  try {
    PrinterMainResponse answer = co_await repository->getPrinterMain();
    if (!alive) co_return;
    update([&](HomeState& next) {
      if (!answer.printers.isEmpty()) {
        next.printerMainSelect = answer.printers.first();
        next.printers = std::move(answer.printers);
      }
      next.isLoadingPrinterMain = false;
    });
  } catch (...) {
    if (!alive) co_return;
    update([&](HomeState& next) {
      next.printers.clear();
      next.printerMainSelect.reset();
      next.isLoadingPrinterMain = false;
    });
  }
}

void HomeNotifier::changePrinter(const PrinterModel& printer) {
  update([&](HomeState& next) { next.printerMainSelect = printer; });
}

void HomeNotifier::changePageIndex(PageIndexHome page) {
  update([&](HomeState& next) { next.pageIndex = page; });
}

// ---- Real-time channel --------------------------------------------------------------------

void HomeNotifier::listenRedisChannel() {
  if (isDisposed()) return;
  if (subscriber_ && subscriber_->isSubscribed()) return;
  reconnectTimer_.stop();
  dropSubscriber();

  auto* subscriber = new RedisSubscriber(options_.channelLimits, this);
  subscriber_ = subscriber;
  connect(subscriber, &RedisSubscriber::subscribed, this, &HomeNotifier::onSubscribed);
  connect(subscriber, &RedisSubscriber::failed, this, [this] { reconnectRedis(); });
  connect(subscriber, &RedisSubscriber::message, this, [this](const QList<QByteArray>& elements) {
    QStringList message;
    for (const auto& element : elements) message << QString::fromUtf8(element);
    onRedisMessage(message);
  });
  connect(subscriber, &RedisSubscriber::streamError, this, [this](const QString& error) {
    logRedis(QStringLiteral("Mất kết nối Redis ") + error);
    reconnectRedis();
  });
  connect(subscriber, &RedisSubscriber::streamEnded, this, [this] { reconnectRedis(); });
  QString host;
  qint64 port = 0;  // unreadable login data: the attempt fails and is repeated like any other
  try {
    host = IPConfigHelper::instance().getIP();
    port = LocalStorage::getPortRedis();
  } catch (...) {
  }
  subscriber->open(host, port, QByteArray(kChannel));
}

void HomeNotifier::onSubscribed() {
  if (isDisposed()) return;
  update([&](HomeState& next) {
    next.realtimeStatus = true;
    next.reconnectRedis = false;
  });
  logRedis(QStringLiteral("Đã kết nối Redis"));
  // Notices published while the channel was down are gone: a subscription after a reconnect
  // reloads what a notice would. The shell's first one comes with the pages' own first loads.
  if (std::exchange(subscribedBefore_, true)) reloadAsNotice();
}

void HomeNotifier::reconnectRedis() {
  if (isDisposed()) return;
  update([&](HomeState& next) {
    next.realtimeStatus = false;
    next.reconnectRedis = true;
  });
  dropSubscriber();
  reconnectTimer_.start(options_.reconnectDelay);
}

void HomeNotifier::dropSubscriber() {
  if (!subscriber_) return;
  RedisSubscriber* old = std::exchange(subscriber_, nullptr);
  disconnect(old, nullptr, this, nullptr);
  old->close();
  old->deleteLater();  // may be inside one of its own signals
}

void HomeNotifier::onRedisMessage(const QStringList& message) {
  if (isDisposed() || message.isEmpty() || message.first() != QLatin1String("message")) return;
  QString text;
  try {
    text = noticeText(message.value(2));
  } catch (...) {
    return;  // a malformed payload is ignored
  }
  if (text.contains(QLatin1String("cancel"))) updateRealtimeEvent(HomeRealtimeEvent::noticeCancel);
  if (isDisposed()) return;
  reloadAsNotice();
  if (isDisposed()) return;
  if (state().pageIndex == PageIndexHome::finish && text.contains(QLatin1String("finish")))
    updateRealtimeEvent(HomeRealtimeEvent::noticeKitchenDone);
}

void HomeNotifier::reloadAsNotice() {
  // During an automatic-print pass the pass reloads the set itself, after its status update.
  if (!state().autoPrint) reloadOverview();
  if (isDisposed()) return;
  if (state().pageIndex == PageIndexHome::cooking) reloadCoalesced(orderTimeForCookingProvider, cookingReloadWaiting_);
}

void HomeNotifier::updateRealtimeEvent(HomeRealtimeEvent event) {
  update([&](HomeState& reset) { reset.realtimeEvent = HomeRealtimeEvent::normal; });
  update([&](HomeState& next) { next.realtimeEvent = event; });
}

void HomeNotifier::reloadOverview() { reloadCoalesced(orderTimeForDashboardAndFinishProvider, overviewReloadWaiting_); }

// One load of a data set at a time: a reload asked for while one is on its way follows once it has
// arrived, so a burst of notices costs two loads (not one each, whose answers would all be read
// in one go and hold the window), and the last load still reads the server's last state.
void HomeNotifier::reloadCoalesced(const FutureProvider<OrderTimeResponse>& provider, ProviderSubscription& waiting) {
  if (isDisposed() || waiting.isActive()) return;
  if (!container_.exists(provider) || !container_.read(provider).isLoading()) {
    container_.refresh(provider);
    return;
  }
  waiting = container_.listen(provider, this, [this, &provider, &waiting](const AsyncValue<OrderTimeResponse>& value) {
    if (value.isLoading()) return;
    // Left on the loop: the subscription ends outside its own callback.
    QMetaObject::invokeMethod(
        this,
        [this, &provider, &waiting] {
          waiting.close();
          if (!isDisposed()) container_.refresh(provider);
        },
        Qt::QueuedConnection);
  });
}

// ---- Clock and polling ---------------------------------------------------------------------

void HomeNotifier::updateCurrentTime() {
  update([&](HomeState& next) { next.currentTime = now(); });
}

void HomeNotifier::updateAutoPrintLastTime() {
  update([&](HomeState& next) { next.autoPrintLastTime = now(); });
}

void HomeNotifier::checkAutoPrintLastTime() {
  if (isDisposed() || !state().autoPrintLastTime || state().realtimeStatus) return;
  const qint64 elapsedUs = now().microsecondsSinceEpoch() - state().autoPrintLastTime->microsecondsSinceEpoch();
  const qint64 wholeSeconds = elapsedUs / 1'000'000;  // truncated toward zero
  if (wholeSeconds < options_.pollingInterval.count()) return;
  reloadOverview();
  updateAutoPrintLastTime();
}

void HomeNotifier::logout() { LocalStorage::setToken(QString()); }

// ---- Automatic printing ----------------------------------------------------------------------

void HomeNotifier::listenAutoPrint() {
  if (isDisposed() || autoPrintSubscription_.isActive()) return;
  if (!(storedFlag(&LocalStorage::checkQzxStatus) && storedFlag(&LocalStorage::checkKitchenManager))) return;
  ledger_ = container_.read(autoPrintLedgerProvider);
  autoPrintSubscription_ =
      container_.listen(orderTimeForDashboardAndFinishProvider, this,
                        [this](const AsyncValue<OrderTimeResponse>& value) { onOverviewData(value); });
  // The data set may have arrived before this listener: its dishes wait for no notice.
  onOverviewData(container_.read(orderTimeForDashboardAndFinishProvider));
}

void HomeNotifier::onOverviewData(const AsyncValue<OrderTimeResponse>& value) {
  if (isDisposed()) return;
  // A reload in progress still carries the previous answer: only a fresh answer is printed from.
  if (value.isLoading()) return;
  if (value.hasError()) {
    update([&](HomeState& next) { next.autoPrint = false; });
    return;
  }
  if (!value.hasValue()) return;
  startTask(autoPrintPass(*value.valueOrNone()), "In tự động");
}

namespace {

// Every line of the answer, combo parts beside their combos, by id.
QHash<qint64, LineItemModel> linesById(const OrderTimeResponse& data) {
  QHash<qint64, LineItemModel> out;
  for (const auto& call : data.orderTimes) {
    for (const auto& line : call.items) {
      out.insert(line.id, line);
      for (const auto& part : line.comboItems) out.insert(part.id, part);
    }
  }
  return out;
}

// Settles the lines in doubt against the server's data: those at status 4 now were set by the
// update that failed and are answered for printing; the others are no longer in doubt (a line at
// status 1 is new again for this pass).
QList<LineItemModel> settleInDoubt(AutoPrintLedger& ledger, const OrderTimeResponse& data) {
  if (ledger.inDoubt.isEmpty()) return {};
  const QHash<qint64, LineItemModel> listed = linesById(data);
  QList<LineItemModel> applied;
  for (const auto& line : std::exchange(ledger.inDoubt, {})) {
    const auto it = listed.constFind(line.id);
    if (it != listed.cend() && it->status == LineStatus::cooked && !ledger.handled.contains(line.id)) {
      applied << line;
      ledger.handled.insert(line.id);
    }
  }
  return applied;
}

}  // namespace

QCoro::Task<> HomeNotifier::autoPrintPass(OrderTimeResponse data) {
  auto alive = this->alive();
  updateAutoPrintLastTime();
  if (state().autoPrint) co_return;
  {
    update([&](HomeState& running) { running.autoPrint = true; });
  }
  try {
    const std::shared_ptr<AutoPrintLedger> ledger = ledger_ ? ledger_ : std::make_shared<AutoPrintLedger>();
    QPointer<ProviderContainer> container(&container_);
    bool reload = false;
    bool pause = false;
    const QList<LineItemModel> applied = settleInDoubt(*ledger, data);
    if (!applied.isEmpty()) {
      auto printing = printSetLines(applied, container, alive);
      co_await printing;
      if (!alive) co_return;
      reload = true;
    }

    const DataViewByDish view = OrderTimeUtil::getDataViewByDish(DataByDishKey::dashboard, data.orderTimes);
    QList<LineItemModel> printList;
    QSet<qint64> noticeIds;
    for (const auto& dishLines : view.first) {
      for (const auto& line : dishLines) {
        if (ledger->handled.contains(line.id)) continue;  // printed once already in this run
        if (line.printer.isValid() && line.requestCancel.isEmpty())
          printList << line;
        else
          noticeIds.insert(line.id);
      }
    }
    if (!printList.isEmpty()) {
      auto printing = printAuto(printList, container, alive, ledger);
      const PrintOutcome outcome = co_await printing;
      if (!alive) co_return;
      if (outcome == PrintOutcome::skipped || outcome == PrintOutcome::inDoubt)
        pause = true;
      else
        reload = true;
    }
    if (reload) {
      container_.invalidate(orderTimeForDashboardAndFinishProvider);
      if (!alive) co_return;
    } else if (pause) {
      retryTimer_.start(options_.retryPause);
    }
    const bool newIds = std::any_of(noticeIds.cbegin(), noticeIds.cend(),
                                    [this](qint64 id) { return !state().listIdsNotice.contains(id); });
    if (newIds) {
      update([&](HomeState& next) { next.listIdsNotice = noticeIds; });
      updateRealtimeEvent(HomeRealtimeEvent::noticeDishLocation);
    }
  } catch (...) {
    // Nothing may leave the flag set, or automatic printing would stop for the rest of the run.
    if (!alive) co_return;
  }
  if (!alive) co_return;
  update([&](HomeState& done) { done.autoPrint = false; });
}

QCoro::Task<HomeNotifier::PrintOutcome> HomeNotifier::printAuto(QList<LineItemModel> lines,
                                                                QPointer<ProviderContainer> container,
                                                                StateNotifierBase::Guard alive,
                                                                std::shared_ptr<AutoPrintLedger> ledger) {
  try {
    const QList<PrinterModel> printers = OrderTimeUtil::getPrinterFromItems(lines);
    auto check = AppPrinterCommon::checkPrinters(printers);
    const std::optional<QString> unreachable = co_await check;
    if (unreachable || !alive) co_return PrintOutcome::skipped;
    if (!LocalStorage::checkQzxStatus()) co_return PrintOutcome::skipped;
  } catch (...) {
    co_return PrintOutcome::skipped;
  }
  try {
    LineItemRepositoryImpl repository;
    auto update = repository.updateStatus(lines, LineStatus::cooked, std::nullopt);
    co_await update;
  } catch (...) {
    // Sent or not, answered or not: the server may have set the lines to 4 (a time-out, a dropped
    // connection, an answer that cannot be read). Its next data tells; nothing is printed before.
    ledger->inDoubt.append(lines);
    co_return PrintOutcome::inDoubt;
  }
  // From here on the lines are status 4 on the server: finish the job even when the shell has
  // closed meanwhile, so that no dish is lost between the server and the printers.
  for (const auto& line : lines) ledger->handled.insert(line.id);
  auto printing = printSetLines(lines, container, alive);
  co_return co_await printing;
}

QCoro::Task<HomeNotifier::PrintOutcome> HomeNotifier::printSetLines(QList<LineItemModel> lines,
                                                                    QPointer<ProviderContainer> container,
                                                                    StateNotifierBase::Guard alive) {
  QList<LineItemModel> left = lines;
  try {
    for (int attempt = 0; attempt < kPrintAttempts && !left.isEmpty(); ++attempt) {
      auto print = AppPrinterCommon::printItems(left, false);
      left = co_await print;
    }
  } catch (...) {
    // Printing answers its leftovers and does not fail; should it, what is left is kept.
  }
  if (left.isEmpty()) co_return PrintOutcome::printed;
  try {
    LocalStorage::insertItemsPrintError(left);
  } catch (...) {
    // An unreadable stored list cannot take them; the lines stay at status 4 on the server.
  }
  if (alive && container) container->invalidate(itemsPrintErrorProvider);
  co_return PrintOutcome::leftovers;
}

void HomeNotifier::onDispose() {
  reconnectTimer_.stop();
  retryTimer_.stop();
  dropSubscriber();
  autoPrintSubscription_.close();
}

}  // namespace qzx
