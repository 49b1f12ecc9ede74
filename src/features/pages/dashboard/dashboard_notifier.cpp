/*
 * Holds the overview page's state and every change to it: one-field setters, the selection toggles
 * of the line, order, table and dish views, and the print and cancel actions that call the server
 * and the printers. Each change is made through update on the StateNotifier, so listeners see it
 * as a new published DashboardState. The coroutine actions take an alive guard at their start and
 * check it after awaits, changing state only while the notifier lives. Effects that follow a
 * finished server call, such as storing unprinted lines and invalidating the print-error provider,
 * run even without it. Failures are caught and published as an event with a message.
 */
#include "features/pages/dashboard/dashboard_notifier.h"
#include "features/pages/dashboard/dashboard_state.h"

#include "cores/network/repositories/line_item_repository.h"
#include "features/providers/app_providers.h"
#include "cores/storage/local_storage.h"
#include "features/dialogs/print_retry_question.h"
#include "utils/app_printer/app_printer_common.h"
#include "utils/line_selection.h"
#include "utils/order_time_util.h"

#include <QSet>

#include <exception>

namespace qzx {

QZX_RECORD_DEFINE(DashboardState)

const NotifierProvider<DashboardNotifier> dashboardProvider{
    "dashboardProvider", ProviderLifetime::AutoDispose,
    [](ProviderRef ref) { return std::make_unique<DashboardNotifier>(ref.container()); }};

namespace {

const QString kSentNotPrinted = QStringLiteral("Đã gửi món xuống bếp, nhưng không thể in hoá đơn");
const QString kCancelledNotPrinted = QStringLiteral("Đã huỷ món, nhưng không thể in hoá đơn");

QCoro::Task<QList<LineItemModel>> printKitchenTickets(const QList<LineItemModel>& lines) {
  return AppPrinterCommon::printItems(lines, false);
}

QCoro::Task<QList<LineItemModel>> printCancelTickets(const QList<LineItemModel>& lines) {
  return AppPrinterCommon::printItems(lines, true);
}

// The cancel ticket tells the kitchen what to throw away: the accepted requests' quantities as a
// count (a cancel line that matched no line is its own request), not what the line still holds.
LineItemModel cancelTicketLine(const LineItemModel& line) {
  // A line with no cancel requests stands as its own request; the requests' quantities are summed
  // with quantity::add, and the ticket carries quantity::magnitude of that sum with quantityCancel
  // cleared.
  const QList<LineItemModel> requests = line.requestCancel.isEmpty() ? QList<LineItemModel>{line} : line.requestCancel;
  qint64 cancelled = 0;
  for (const LineItemModel& request : requests) cancelled = quantity::add(cancelled, request.quantity);
  LineItemModel ticket = line;
  ticket.quantity = quantity::magnitude(cancelled);
  ticket.quantityCancel = 0;
  return ticket;
}

// The printer message with the dialog's default title and button, built outside any coroutine.
QCoro::Task<> showMessageOn(ScreenContext* screen, const QString& message) { return screen->showMessage(message); }

}  // namespace

DashboardNotifier::DashboardNotifier(ProviderContainer& container)
    : StateNotifier<DashboardState>(DashboardState{}), container_(container) {}

// ---- One-field setters ----------------------------------------------------------------------

void DashboardNotifier::updateEvent(DashboardEvent event) {
  update([&](DashboardState& s) { s.event = event; });
}

void DashboardNotifier::setRetry(bool isRetry) {
  update([&](DashboardState& s) { s.isRetry = isRetry; });
}

void DashboardNotifier::changeViewType(DashboardViewType viewType) {
  update([&](DashboardState& s) { s.viewType = viewType; });
}

void DashboardNotifier::changeViewByOrderTimeType(LayoutViewListType type) {
  update([&](DashboardState& s) { s.viewByOrderTimeType = type; });
}

void DashboardNotifier::changeViewByTableType(LayoutViewListType type) {
  update([&](DashboardState& s) { s.viewByTableType = type; });
}

void DashboardNotifier::changeViewDishCancel(LayoutViewListType type) {
  update([&](DashboardState& s) { s.viewDishCancel = type; });
}

void DashboardNotifier::publishError(DashboardEvent event, QString message) {
  update([&](DashboardState& s) {
    s.event = event;
    s.errorMessage = std::move(message);
  });
}

// ---- Selection ------------------------------------------------------------------------------

void DashboardNotifier::changeOverview() {
  update([](DashboardState& s) {
    // Turning overview on empties the line selection and turning it off keeps it; dishIdsSelected
    // is left as it is either way.
    s.overview = !s.overview;
    if (s.overview) s.itemSelecting.clear();
  });
}

void DashboardNotifier::updateItemSelectByOnly(const LineItemModel& line) {
  update([&](DashboardState& s) {
    QList<LineItemModel>& items = s.itemSelecting;
    // For a combo, if any child is already selected, every line whose parent is this combo is
    // removed; otherwise only its children still in newOrder status are added.
    if (!line.comboItems.isEmpty()) {
      // A child counts as selected by id: the held copy may be older than the combo's children.
      QSet<qint64> selectedIds;
      for (const auto& item : items) selectedIds.insert(item.id);
      const bool anyChildSelected =
          std::any_of(line.comboItems.cbegin(), line.comboItems.cend(),
                      [&](const LineItemModel& child) { return selectedIds.contains(child.id); });
      if (anyChildSelected) {
        items.removeIf([&](const LineItemModel& item) { return item.parentId == line.id; });
      } else {
        for (const auto& child : line.comboItems)
          if (child.status == LineStatus::newOrder) items.append(child);
      }
    } else if (const qsizetype at = items.indexOf(line); at >= 0) {
      items.removeAt(at);
    } else {
      items.append(line);
    }
    // The line's dish loses any whole-dish mark, since the selection was edited line by line.
    s.dishIdsSelected.removeAll(line.itemId);
  });
}

void DashboardNotifier::updateItemsSelectByOrder(const QList<LineItemModel>& lines) { toggleEach(lines); }

void DashboardNotifier::updateItemSelectByTable(const QList<LineItemModel>& lines) { toggleEach(lines); }

void DashboardNotifier::toggleEach(const QList<LineItemModel>& lines) {
  // Empty input publishes nothing.
  if (lines.isEmpty()) return;
  // Each line toggled on its own, as one tap at a time would, on an indexed working copy; the
  // result is published once (a state a line would cost a copy of the whole selection).
  update([&](DashboardState& s) {
    // The working copy starts from the current selection with room for the given lines; its
    // lines() are written back once the loop is done.
    LineSelection items(s.itemSelecting, lines.size());
    QSet<qint64> touchedDishes;
    for (const auto& line : lines) {
      if (!line.comboItems.isEmpty()) {
        const bool anyChildSelected =
            std::any_of(line.comboItems.cbegin(), line.comboItems.cend(),
                        [&](const LineItemModel& child) { return items.containsId(child.id); });
        if (anyChildSelected) {
          items.removeChildrenOf(line.id);
        } else {
          for (const auto& child : line.comboItems)
            if (child.status == LineStatus::newOrder) items.append(child);
        }
      } else if (!items.removeOne(line)) {
        items.append(line);
      }
      // Every toggled line's dish, combo or not, loses its whole-dish mark afterwards.
      touchedDishes.insert(line.itemId);
    }
    s.itemSelecting = items.lines();
    if (!touchedDishes.isEmpty())
      s.dishIdsSelected.removeIf([&](qint64 dishId) { return touchedDishes.contains(dishId); });
  });
}

void DashboardNotifier::updateItemSelectByDish(qint64 dishId, const QList<LineItemModel>& lines) {
  update([&](DashboardState& s) {
    QList<LineItemModel>& items = s.itemSelecting;
    const QList<qint64> given = idsOf(lines);
    const QSet<qint64> givenIds(given.cbegin(), given.cend());
    // The given lines are removed first, so adding them again below never duplicates them.
    items.removeIf([&](const LineItemModel& item) { return givenIds.contains(item.id); });
    // Example: if dish 5 is marked, a second call removes the given lines and every other line
    // with itemId 5, then clears the mark; otherwise the lines are added and dish 5 is marked.
    if (s.dishIdsSelected.contains(dishId)) {
      items.removeIf([&](const LineItemModel& item) { return item.itemId == dishId; });
      s.dishIdsSelected.removeAll(dishId);
    } else {
      items.append(lines);
      s.dishIdsSelected.append(dishId);
    }
  });
}

void DashboardNotifier::resetSelect() {
  update([](DashboardState& s) {
    s.itemSelecting.clear();
    s.dishIdsSelected.clear();
  });
}

void DashboardNotifier::checkPrintOnly(const LineItemModel& line) {
  // Only the first equal record is removed.
  update([&](DashboardState& s) { s.itemSelecting.removeOne(line); });
}

void DashboardNotifier::insertKeepIdItemFinish(const QList<qint64>& ids) {
  update([&](DashboardState& s) {
    // An empty list clears the kept ids instead of appending nothing; the data listener relies on
    // this to reset them.
    if (ids.isEmpty())
      s.keepIdItemFinish.clear();
    else
      s.keepIdItemFinish.append(ids);
  });
}

// ---- Data listener --------------------------------------------------------------------------

void DashboardNotifier::listenDataChange() {
  dataSubscription_.close();  // one listener, however often the page asks
  dataSubscription_ = container_.listen(orderTimeForDashboardAndFinishProvider, this,
                                        [this](const AsyncValue<OrderTimeResponse>& value) {
                                          // Loading values are ignored; each data or error value
                                          // resets the retry flag and the kept finished ids.
                                          if (value.isLoading()) return;
                                          setRetry(false);
                                          insertKeepIdItemFinish({});
                                        });
}

// ---- Actions --------------------------------------------------------------------------------

QCoro::Task<> DashboardNotifier::printChoiceLocation(ScreenContext* context) {
  // alive is checked after each await, and screen is a QPointer, so a closed screen reads as null.
  auto alive = this->alive();
  QPointer<ScreenContext> screen(context);
  QList<LineItemModel> withPrinter;
  QList<LineItemModel> withoutPrinter;
  // Lines are split by whether they carry a valid printer; those without one need a chosen
  // location.
  for (const auto& line : state().itemSelecting) (line.printer.isValid() ? withPrinter : withoutPrinter) << line;

  try {
    if (!withPrinter.isEmpty()) {
      // Arguments of a coroutine called from a coroutine are named locals: GCC 12 may destroy
      // temporaries there twice.
      const QList<PrinterModel> printers = OrderTimeUtil::getPrinterFromItems(withPrinter);
      auto check = AppPrinterCommon::checkPrinters(printers);
      const std::optional<QString> problem = co_await check;
      // Once the notifier is gone, nothing more is shown or sent.
      if (!alive) co_return;
      if (problem) {
        // Nothing is sent, not even the lines that would go to a chosen location.
        if (screen) {
          auto message = showMessageOn(screen, *problem);
          co_await message;
        }
        co_return;
      }
      // Lines with their own printers are sent with no location id.
      auto send = printItemSelecting(screen, withPrinter, std::nullopt);
      co_await send;
      if (!alive) co_return;
    }

    if (!withoutPrinter.isEmpty()) {
      // Without a screen no location can be chosen, so those lines are not sent.
      if (!screen) co_return;
      auto choose = screen->showChoicePrinterLocationDialog();
      const std::optional<PrinterLocationModel> location = co_await choose;
      // A cancelled choice stops here, after any lines with printers have already been sent.
      if (!alive || !location) co_return;
      auto check = AppPrinterCommon::checkPrinter(location->printer);
      const std::optional<QString> problem = co_await check;
      if (!alive) co_return;
      if (problem) {
        if (screen) {
          auto message = showMessageOn(screen, *problem);
          co_await message;
        }
        co_return;
      }
      QList<LineItemModel> located;
      located.reserve(withoutPrinter.size());
      for (LineItemModel line : withoutPrinter) {
        // Each line takes the chosen location's printer before sending.
        line.printer = location->printer;
        located << line;
      }
      auto send = printItemSelecting(screen, located, location->id);
      co_await send;
    }
  } catch (...) {
    // Every known failure is published by the send itself; anything else ends the send quietly.
  }
}

QCoro::Task<> DashboardNotifier::printItemSelecting(ScreenContext* context, QList<LineItemModel> lines,
                                                    std::optional<qint64> locationId) {
  auto alive = this->alive();
  QPointer<ScreenContext> screen(context);
  QPointer<ProviderContainer> container(&container_);
  // The printing event is published before anything is sent.
  updateEvent(DashboardEvent::printing);

  std::exception_ptr failure;
  QList<LineItemModel> left;
  try {
    // Unreadable login data ends the send with its message, like any other failure.
    const bool ticketMode = LocalStorage::checkQzxStatus();
    LineItemRepositoryImpl repository;
    // In ticket mode the kitchen works from the printed ticket; otherwise the cooks' kitchen
    // page shows the lines.
    auto request =
        repository.updateStatus(lines, ticketMode ? LineStatus::cooked : LineStatus::sentToKitchen, locationId);
    co_await request;
    // From here on the lines have moved on the server: their tickets are printed and the
    // leftovers stored even if the page goes meanwhile.
    if (alive) insertKeepIdItemFinish(idsOf(lines));
    if (ticketMode) {
      // In ticket mode kitchen tickets go through print_retry with a question built by askOn for
      // the screen; the lines still unprinted come back as left.
      const print_retry::Attempt attempt = printKitchenTickets;
      const print_retry::Ask ask = print_retry::askOn(screen, kSentNotPrinted);
      auto printing = print_retry::run(lines, attempt, ask);
      left = co_await printing;
    }
    // The selection is cleared only after the server call succeeded, because an exception skips
    // this line.
    if (alive) resetSelect();
    if (!left.isEmpty()) {
      // Unprinted lines are stored and the print-error provider is invalidated so that they can be
      // printed again; this runs even when the notifier is gone.
      LocalStorage::insertItemsPrintError(left);
      if (container) container->invalidate(itemsPrintErrorProvider);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Results are published only while the notifier lives.
  if (!alive) co_return;
  // Three outcomes: an exception gives an error with its prefix and text; nothing left (always the
  // case outside ticket mode) gives printSuccess; lines left give the sent-but-not-printed error.
  if (failure)
    publishError(DashboardEvent::printError, QStringLiteral("QL chung > In bill/Đẩy món\n") + asyncErrorText(failure));
  else if (left.isEmpty())
    updateEvent(DashboardEvent::printSuccess);
  else
    publishError(DashboardEvent::printError, kSentNotPrinted);
}

QCoro::Task<> DashboardNotifier::confirmCancel(LineItemModel line, bool confirm, ScreenContext* context) {
  auto alive = this->alive();
  QPointer<ScreenContext> screen(context);
  updateEvent(DashboardEvent::confirmCanceling);

  std::exception_ptr failure;
  QList<LineItemModel> left;
  try {
    LineItemRepositoryImpl repository;
    auto request = repository.confirmCancel(line.id, confirm);
    co_await request;
    // Only an accepted cancel prints a ticket, built by cancelTicketLine from the requests.
    if (confirm) {
      const QList<LineItemModel> ticket{cancelTicketLine(line)};
      const print_retry::Attempt attempt = printCancelTickets;
      const print_retry::Ask ask = print_retry::askOn(screen, kCancelledNotPrinted);
      auto printing = print_retry::run(ticket, attempt, ask);
      left = co_await printing;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    publishError(DashboardEvent::confirmCancelError, QStringLiteral("QL chung > Xác nhận huỷ món (") +
                                                         (confirm ? QStringLiteral("true") : QStringLiteral("false")) +
                                                         QStringLiteral(") \n") + asyncErrorText(failure));
  } else if (!confirm) {
    // A refusal gets a success event with its own info message; nothing is printed and the
    // selection is left as it is.
    update([](DashboardState& s) {
      s.event = DashboardEvent::confirmCancelSuccess;
      s.infoMessage = QStringLiteral("Từ chối huỷ món thành công!");
    });
  } else if (left.isEmpty()) {
    // The page's notice shows infoMessage: say what happened, not a refusal of earlier.
    update([](DashboardState& s) {
      s.event = DashboardEvent::confirmCancelSuccess;
      s.infoMessage = QStringLiteral("Chấp nhận huỷ món thành công!");
    });
    // The accepted line leaves the selection.
    checkPrintOnly(line);
  } else {
    // The cancel stands on the server; a cancel ticket is not kept for printing again.
    publishError(DashboardEvent::confirmCancelError, kCancelledNotPrinted);
  }
}

QCoro::Task<> DashboardNotifier::printAgain(QList<LineItemModel> lines) {
  auto alive = this->alive();
  QPointer<ProviderContainer> container(&container_);
  updateEvent(DashboardEvent::printing);

  std::optional<QString> failure;
  try {
    const QList<PrinterModel> printers = OrderTimeUtil::getPrinterFromItems(lines);
    auto check = AppPrinterCommon::checkPrinters(printers);
    const std::optional<QString> problem = co_await check;
    // A printer problem stops before any attempt, and nothing is deleted from the stored errors.
    if (problem) {
      failure = *problem;
    } else {
      const print_retry::Attempt attempt = printKitchenTickets;
      // Called without a question, so no retry is offered here.
      auto printing = print_retry::run(lines, attempt);
      const QList<LineItemModel> left = co_await printing;
      const QList<qint64> leftIds = idsOf(left);
      QList<LineItemModel> printed;
      // Example: of 3 lines with 1 left, the 2 printed are deleted from storage and the message
      // gets its prefix; with all 3 left, nothing is deleted and the message has no prefix.
      for (const auto& line : lines)
        if (!leftIds.contains(line.id)) printed << line;
      LocalStorage::deleteItemsPrintError(printed);
      if (container) container->invalidate(itemsPrintErrorProvider);
      if (!left.isEmpty())
        failure =
            (printed.isEmpty() ? QString() : QStringLiteral("Một số món")) + QStringLiteral(" không thể in hoá đơn");
    }
  } catch (...) {
    // Any exception becomes the failure text.
    failure = asyncErrorText(std::current_exception());
  }
  // The outcome is published only while the notifier lives, but storage has already been updated.
  if (!alive) co_return;
  if (failure)
    publishError(DashboardEvent::printError, QStringLiteral("Lỗi in lại.\n") + *failure);
  else
    updateEvent(DashboardEvent::printSuccess);
}

}  // namespace qzx
