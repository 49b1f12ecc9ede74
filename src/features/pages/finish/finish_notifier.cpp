/*
 * Holds the return page's state and the actions that change it. The selection lives in two lists
 * of FinishState: the selected lines, and one KitchenDoneModel record per selected line tagged
 * with the line's id. Every path that adds or removes a line adds or removes its record too.
 * Availability compares the kitchen stock, grouped by dish, with the portions the selection
 * already takes. listenDataChange passes each order snapshot to onOrderData, which rebuilds the
 * location and category filters and drops selected lines that no longer wait. The coroutines
 * onPrintReturnItem and onCancelKitchenDone check their alive token after awaiting, before
 * touching state.
 */
#include "features/pages/finish/finish_notifier.h"
#include "features/pages/finish/finish_state.h"

#include "cores/network/repositories/line_item_repository.h"
#include "features/providers/app_providers.h"
#include "cores/services/firestore_service.h"
#include "features/dialogs/print_retry_question.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/date_time_utils.h"
#include "utils/line_selection.h"
#include "models/line_item_ids_api_utils.h"
#include "utils/order_time_util.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <exception>
#include <utility>

namespace qzx {

QZX_RECORD_DEFINE(FinishState)

const NotifierProvider<FinishNotifier> finishProvider{
    "finishProvider", ProviderLifetime::AutoDispose, [](ProviderRef ref) {
      // With the AutoDispose lifetime the notifier is made with the kitchen-done repository and
      // the container.
      return std::make_unique<FinishNotifier>(ref.read(kitchenDoneRepositoryProvider), ref.container());
    }};

namespace {

const QString kSelectFailed = QStringLiteral("Có lỗi trong quá trình chọn món trả đồ.\nVui lòng chọn lại!");
const QString kReturnedNotPrinted = QStringLiteral("Đã xác nhận trả đồ, nhưng không thể in hoá đơn");

// Removes the first selection record of each line, by the line's id.
void removeRecordsOf(QList<KitchenDoneModel>& records, const QList<LineItemModel>& lines) {
  // A line given twice removes two records, and a line with no record removes nothing.
  for (const auto& line : lines) {
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const KitchenDoneModel& r) { return r.forLineItemId == line.id; });
    if (it != records.end()) records.erase(it);
  }
}


// The diagnostic record of one return, built in one step; its errors never reach the return.
void logReturn(const QList<LineItemModel>& selected, const QList<LineItemModel>& returned,
               const UpdateStatusResult& answer, const DateTime& t0, const DateTime& t1) {
  try {
    // Microseconds down to whole milliseconds, so formatElapsed can turn them into seconds.
    const qint64 elapsedMs = (t1.microsecondsSinceEpoch() - t0.microsecondsSinceEpoch()) / 1000;
    Json request = Json::object();
    // "root" and "send_api" both hold the selection as sent; "printer" holds the lines the answer
    // confirmed.
    request["root"] = rec::listToJson(selected);
    request["send_api"] = rec::listToJson(selected);
    request["printer"] = rec::listToJson(returned);
    request["request_body"] = answer.requestBody.toStdString();
    request["response_body"] = answer.responseBody;
    ErrorLogModel log;
    log.action = QStringLiteral("Trả đồ");
    log.errorMessage = QStringLiteral("Check log trả đồ\n") + DateTimeUtils::formatTimeLog(t0) + QLatin1Char('-') +
                       DateTimeUtils::formatTimeLog(t1) + QStringLiteral(" | ") +
                       FinishNotifier::formatElapsed(elapsedMs) + QLatin1Char('s');
    log.createAt = DateTime::now();
    log.request = Json(rec::dumpJson(request).toStdString());
    log.response = answer.responseBody;
    FirestoreService::pushErrorLogs(log);
  } catch (...) {
    // a diagnostic record is never worth failing a return for
  }
}

}  // namespace

FinishNotifier::FinishNotifier(std::shared_ptr<KitchenDoneRepository> kitchenDoneRepository,
                               ProviderContainer& container)
    : StateNotifier<FinishState>(FinishState{}),
      kitchenDoneRepository_(std::move(kitchenDoneRepository)),
      container_(container) {}

// ---- Kitchen stock and availability ---------------------------------------------------------

QString FinishNotifier::formatElapsed(qint64 milliseconds) {
  // Three significant digits, trailing zeros kept; exponent form once the whole seconds need more.
  constexpr int kDigits = 3;
  const double seconds = static_cast<double>(milliseconds) / 1000.0;
  // Example traces: 0 ms gives "0.00". 1234 ms is 1.234 s, whose exponent is 0, so two decimals
  // give "1.23". 45600 ms has exponent 1 and gives "45.6". 5 ms has exponent −3 and gives
  // "0.00500". 1234567 ms has exponent 3, so it stays in exponent form with the leading zeros
  // dropped: "1.23e+3".
  if (seconds == 0) return QString::number(0.0, 'f', kDigits - 1);
  const QString scientific = QString::number(seconds, 'e', kDigits - 1);  // "1.23e+03"
  const qsizetype e = scientific.indexOf(QLatin1Char('e'));
  const int exponent = scientific.mid(e + 1).toInt();
  if (exponent < -6 || exponent >= kDigits)
    return scientific.left(e) + QLatin1Char('e') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::number(std::abs(exponent));
  return QString::number(seconds, 'f', kDigits - 1 - exponent);
}

// Groups records into one entry per dish, in first-seen order, counting one portion per record and
// naming the entry after the first record; for example, three records of dish 7 and one of dish 9
// give [7×3, 9×1].
QList<KitchenDoneModel> FinishNotifier::kitchenStock(const QList<KitchenDoneDataModel>& records) {
  QList<KitchenDoneModel> stock;
  QHash<qint64, qsizetype> entryOf;  // dish -> its place in the stock
  for (const auto& record : records) {
    const auto at = entryOf.constFind(record.menuItemId);
    if (at == entryOf.cend()) {
      entryOf.insert(record.menuItemId, stock.size());
      KitchenDoneModel entry;
      entry.menuItemId = record.menuItemId;
      entry.name = record.name;
      entry.quantity = 1;
      stock << entry;
    } else {
      ++stock[*at].quantity;
    }
  }
  return stock;
}

FinishNotifier::Availability::Availability(const QList<KitchenDoneModel>& stock, const QList<LineItemModel>& selected) {
  portions_.reserve(stock.size());
  // A dish listed twice counts only its first entry's portions.
  for (const auto& entry : stock)
    if (!portions_.contains(entry.menuItemId)) portions_.insert(entry.menuItemId, entry.quantity);
  for (const auto& line : selected) {
    qint64& taken = taken_[line.itemId];
    // The portions of all selected lines are summed per dish through quantity::add, and each
    // selected line's id is remembered.
    taken = quantity::add(taken, line.quantityFinal());
    selectedIds_.insert(line.id);
  }
}

qint64 FinishNotifier::Availability::of(const LineItemModel& line) const {
  const qint64 need = line.quantityFinal();
  // A selected line always gets its full need, so it is never shown as short.
  if (selectedIds_.contains(line.id)) return need;
  // Otherwise the stock left after the selection, clamped to [0, need]: with 5 in stock and 3
  // taken, a line needing 4 gets 2. A dish missing from the stock reads as 0 portions.
  const qint64 left = quantity::subtract(portions_.value(line.itemId), taken_.value(line.itemId));
  return std::min(std::max<qint64>(left, 0), need);
}

qint64 FinishNotifier::availableQuantity(const LineItemModel& line, const QList<LineItemModel>& selected,
                                         const QList<KitchenDoneModel>& stock) {
  // Builds a fresh index on each call; FinishLineContext keeps one index for all its rows instead.
  return Availability(stock, selected).of(line);
}

bool FinishNotifier::isShort(const LineItemModel& line, const QList<LineItemModel>& selected,
                             const QList<KitchenDoneModel>& stock) {
  return availableQuantity(line, selected, stock) < line.quantityFinal();
}

KitchenDoneModel FinishNotifier::selectionRecord(const LineItemModel& line) {
  KitchenDoneModel record;
  record.menuItemId = line.itemId;
  record.name = line.name;
  record.quantity = line.quantityFinal();
  record.forLineItemId = line.id;
  return record;
}

// ---- One-field setters ----------------------------------------------------------------------

void FinishNotifier::updateEvent(FinishEvent event) {
  update([&](FinishState& s) { s.event = event; });
}

void FinishNotifier::setShowLoadingData(bool show) {
  update([&](FinishState& s) { s.isShowLoadingData = show; });
}

void FinishNotifier::changeTypeView(FinishViewType viewType) {
  update([&](FinishState& s) { s.viewType = viewType; });
}

void FinishNotifier::changeViewByTableType(LayoutViewListType type) {
  update([&](FinishState& s) { s.viewByTableType = type; });
}

void FinishNotifier::changeViewByDishType(LayoutViewListType type) {
  update([&](FinishState& s) { s.viewByDishType = type; });
}

void FinishNotifier::changeViewKitchenWaitingType(LayoutViewListType type) {
  update([&](FinishState& s) { s.viewKitchenWaitingType = type; });
}

void FinishNotifier::onChangeKitchenDoneExpanded(bool expanded) {
  update([&](FinishState& s) { s.isKitchenDoneExpanded = expanded; });
}

void FinishNotifier::changePrinterLocation(const QString& location) {
  update([&](FinishState& s) {
    // Changing the location empties the selection together with its records.
    s.filterPrinterLocation = location;
    s.lineItemSelects.clear();
    s.kitchenDones.clear();
  });
}

void FinishNotifier::insertKeepIdItemFinish(const QList<qint64>& ids) {
  update([&](FinishState& s) {
    // An empty list clears the kept ids; any other list is appended, without removing duplicates.
    if (ids.isEmpty())
      s.keepIdItemFinish.clear();
    else
      s.keepIdItemFinish.append(ids);
  });
}

void FinishNotifier::_resetSelect() {
  update([](FinishState& s) {
    s.lineItemSelects.clear();
    s.kitchenDones.clear();
  });
}

void FinishNotifier::publishError(FinishEvent event, QString message) {
  // The event and its message are set in one update, so listeners see both together.
  update([&](FinishState& s) {
    s.event = event;
    s.errorMessage = std::move(message);
  });
}

// ---- Selection ------------------------------------------------------------------------------

bool FinishNotifier::_checkItemInItemSelecting(const QList<LineItemModel>& lines) const {
  const auto& selected = state().lineItemSelects;
  // A single line is looked up by value; several lines go through anyLineItemFoundIn.
  if (lines.size() == 1) return selected.contains(lines.first());
  return anyLineItemFoundIn(lines, selected);
}

void FinishNotifier::failSelection(const QString& action, const QString& errorText) {
  // The user sees a general message, while the specific error text goes to the error log.
  _resetSelect();
  publishError(FinishEvent::otherError, kSelectFailed);
  ErrorLogModel log;
  log.action = action;
  log.errorMessage = errorText;
  log.createAt = DateTime::now();
  FirestoreService::pushErrorLogs(log);
}

void FinishNotifier::onSelectLineItem(const LineItemModel& line, bool fromSelectList) {
  try {
    // The event is reset only for a direct tap. Called from a list, an exception is rethrown to
    // that caller instead of resetting the selection here.
    if (!fromSelectList) updateEvent(FinishEvent::normal);
    QList<LineItemModel> one;
    one << line;
    const bool selected = _checkItemInItemSelecting(one);
    update([&](FinishState& s) {
      if (selected) {
        // Removes one equal copy of the line, along with the first record carrying its id.
        s.lineItemSelects.removeOne(line);
        removeRecordsOf(s.kitchenDones, one);
      } else {
        s.lineItemSelects.append(line);
        s.kitchenDones.append(selectionRecord(line));
      }
    });
  } catch (...) {
    if (fromSelectList) throw;
    failSelection(QStringLiteral("Trả đồ: Chọn món"), asyncErrorText(std::current_exception()));
  }
}

void FinishNotifier::onSelectLineItemByList(const QList<LineItemModel>& lines,
                                            const QList<KitchenDoneModel>& kitchenStock) {
  try {
    updateEvent(FinishEvent::normal);
    // When the check finds the selection among the given lines, the whole group is deselected:
    // every selected line and record whose id is among them goes.
    if (_checkItemInItemSelecting(lines)) {
      const QList<qint64> given = idsOf(lines);
      const QSet<qint64> ids(given.cbegin(), given.cend());
      update([&](FinishState& s) {
        // Built anew: removing from the shared list would copy every line first.
        QList<LineItemModel> kept;
        for (const auto& l : std::as_const(s.lineItemSelects))
          if (!ids.contains(l.id)) kept << l;
        s.lineItemSelects = kept;
        QList<KitchenDoneModel> records;
        for (const auto& r : std::as_const(s.kitchenDones))
          if (!r.forLineItemId || !ids.contains(*r.forLineItemId)) records << r;
        s.kitchenDones = records;
      });
      return;
    }
    // As in Availability, only a dish's first stock entry counts.
    QHash<qint64, qint64> stock;  // dish -> the portions of its first stock entry
    for (const auto& entry : kitchenStock)
      if (!stock.contains(entry.menuItemId)) stock.insert(entry.menuItemId, entry.quantity);
    // Each line sees the portions the lines before it took; the selection is published once, at
    // the end. A line listed twice is selected once: toggling it again would drop it although
    // the stock covers it.
    LineSelection selected(state().lineItemSelects, lines.size());
    QList<KitchenDoneModel> records;
    for (const auto& line : lines) {
      const auto entry = stock.constFind(line.itemId);
      // A line is skipped when its dish has no stock or the portions left after earlier picks
      // cannot cover it. With 5 in stock and 3 taken, a line needing 2 is picked and a later line
      // of that dish is skipped.
      if (entry == stock.cend() || quantity::subtract(*entry, selected.takenOf(line.itemId)) < line.quantityFinal())
        continue;
      if (selected.contains(line)) continue;
      selected.append(line);
      records << selectionRecord(line);
    }
    // The state is published only if at least one line was added; the new records go after the
    // existing ones.
    if (selected.changed()) {
      update([&](FinishState& s) {
        s.lineItemSelects = selected.lines();
        s.kitchenDones.append(records);
      });
    }
  } catch (...) {
    failSelection(QStringLiteral("Trả đồ: Chọn nhiều món"), asyncErrorText(std::current_exception()));
  }
}

// ---- Data listener --------------------------------------------------------------------------

void FinishNotifier::listenDataChange() {
  dataSubscription_.close();  // one listener, however often the page asks
  dataSubscription_ = container_.listen(orderTimeForDashboardAndFinishProvider, this,
                                        [this](const AsyncValue<OrderTimeResponse>& value) {
                                          // Any settled value, even an error, clears the loading
                                          // flag and the kept ids; only a good value goes on to
                                          // onOrderData.
                                          if (value.isLoading()) return;
                                          setShowLoadingData(false);
                                          insertKeepIdItemFinish({});
                                          if (!value.hasError() && value.hasValue()) onOrderData(*value.valueOrNone());
                                        });
}

void FinishNotifier::onOrderData(const OrderTimeResponse& data) {
  // Each filter list starts with kFinishFilterAll, followed by the unique names in the order they
  // first appear.
  QList<QString> locations{kFinishFilterAll};
  QList<QString> categories{kFinishFilterAll};
  QSet<QString> seenLocations{kFinishFilterAll};
  QSet<QString> seenCategories{kFinishFilterAll};
  QList<LineItemModel> waiting;
  for (const auto& lines : OrderTimeUtil::getDataViewByDish(DataByDishKey::finish, data.orderTimes).first)
    waiting.append(lines);
  for (const auto& line : waiting) {
    // A kitchen location is named by its printer.
    if (line.printer.isValid() && !seenLocations.contains(line.printer.name)) {
      seenLocations.insert(line.printer.name);
      locations << line.printer.name;
    }
    if (!line.categoryName.isEmpty() && !seenCategories.contains(line.categoryName)) {
      seenCategories.insert(line.categoryName);
      categories << line.categoryName;
    }
  }
  update([&](FinishState& s) {
    // A selected line that no longer waits as it was leaves with its selection record.
    const std::vector<bool> stays = lineItemsFoundIn(s.lineItemSelects, waiting);
    if (std::find(stays.cbegin(), stays.cend(), false) != stays.cend()) {
      QList<LineItemModel> kept;
      QHash<qint64, qsizetype> goneOfLine;  // line id -> selected copies that left
      for (qsizetype i = 0; i < s.lineItemSelects.size(); ++i) {
        const LineItemModel& line = s.lineItemSelects.at(i);
        if (stays[static_cast<std::size_t>(i)])
          kept << line;
        else
          ++goneOfLine[line.id];
      }
      s.lineItemSelects = kept;
      // Each line that left takes the first record of its id with it.
      s.kitchenDones.removeIf([&](const KitchenDoneModel& r) {
        if (!r.forLineItemId) return false;
        const auto it = goneOfLine.find(*r.forLineItemId);
        if (it == goneOfLine.end() || *it == 0) return false;
        --*it;
        return true;
      });
    }
    // A chosen location that vanished from the data falls back to showing all.
    if (!seenLocations.contains(s.filterPrinterLocation)) s.filterPrinterLocation = kFinishFilterAll;
    s.printerLocations = locations;
    s.categories = categories;
  });
}

// ---- Actions --------------------------------------------------------------------------------

QCoro::Task<> FinishNotifier::onPrintReturnItem(ScreenContext* context, PrinterModel printer) {
  // The alive token and the screen guard are taken before the first await; the guard becomes null
  // if the screen is destroyed meanwhile.
  auto alive = this->alive();
  QPointer<ScreenContext> screen(context);
  updateEvent(FinishEvent::processing);

  std::exception_ptr failure;
  bool printed = false;
  try {
    auto check = AppPrinterCommon::checkPrinter(printer);
    const std::optional<QString> problem = co_await check;
    if (!alive) co_return;
    // A printer problem is shown with its own text, and the selection is kept for another try.
    if (problem) {
      publishError(FinishEvent::error, *problem);
      co_return;
    }

    // A copy of the selection at the moment of sending, so later changes do not alter what is
    // logged or printed.
    const QList<LineItemModel> selected = state().lineItemSelects;
    const DateTime t0 = DateTime::now();
    LineItemRepositoryImpl repository;
    auto request = repository.updateStatus(selected, LineStatus::returned, std::nullopt);
    const UpdateStatusResult answer = co_await request;
    const DateTime t1 = DateTime::now();
    const QList<LineItemModel> returned = LineItemIdsApiUtils::consistencyLineItemData(selected, answer.dataMap);
    // An empty list would empty the kept ids of earlier returns instead.
    if (alive && !returned.isEmpty()) insertKeepIdItemFinish(idsOf(returned));
    logReturn(selected, returned, answer, t0, t1);

    // Named locals: GCC 12 may destroy temporary arguments of a coroutine called here twice.
    const print_retry::Attempt attempt = [printer](const QList<LineItemModel>& lines) {
      return AppPrinterCommon::printBillReturnItems(lines, printer);
    };
    const print_retry::Ask ask = print_retry::askOn(screen, kReturnedNotPrinted);
    // Printing is retried through the screen's question; the lines still unprinted come back, and
    // none left means everything printed.
    auto printing = print_retry::run(returned, attempt, ask);
    const QList<LineItemModel> left = co_await printing;
    printed = left.isEmpty();
  } catch (...) {
    // The exception is kept and handled after the try, once the alive check has passed.
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    publishError(FinishEvent::error, QStringLiteral("Trả đồ > In trả đồ\n") + asyncErrorText(failure));
    co_return;
  }
  // After a return the selection is reset whether or not printing succeeded; the early exits above
  // skip this reset.
  if (printed)
    updateEvent(FinishEvent::success);
  else
    publishError(FinishEvent::error, kReturnedNotPrinted);
  _resetSelect();
}

QCoro::Task<> FinishNotifier::onCancelKitchenDone(QList<KitchenDoneDataModel> records) {
  auto alive = this->alive();
  // The repository is held locally, so it outlives the await even if the notifier does not.
  std::shared_ptr<KitchenDoneRepository> repository = kitchenDoneRepository_;
  updateEvent(FinishEvent::processing);
  std::exception_ptr failure;
  try {
    QList<qint64> ids;
    // The records are taken by value, so their ids stay valid however long the request runs.
    for (const auto& record : records) ids << record.id;
    auto request = repository->cancel(ids);
    co_await request;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure)
    publishError(FinishEvent::error, QStringLiteral("Trả đồ > Huỷ món bếp chờ\n") + asyncErrorText(failure));
  else
    updateEvent(FinishEvent::success);
}

}  // namespace qzx
