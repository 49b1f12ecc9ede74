#pragma once

// The return page's state holder: picks waiting lines against the cooked portions in stock,
// follows the order data set (kitchen locations, categories, pruning of changed lines), returns
// the picked lines to their tables with a return bill, and cancels cooked portions nobody needs.

#include "cores/network/repositories/kitchen_done_repository.h"
#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/finish/finish_state.h"
#include "features/dialogs/screen_context.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace qzx {

class FinishNotifier : public StateNotifier<FinishState> {
  Q_OBJECT

 public:
  FinishNotifier(std::shared_ptr<KitchenDoneRepository> kitchenDoneRepository, ProviderContainer& container);

  // ---- Kitchen stock and availability (the pages apply these before a single tap)
  // One entry per dish of the kitchen-done records, in first-seen order; every record counts.
  static QList<KitchenDoneModel> kitchenStock(const QList<KitchenDoneDataModel>& records);
  // The portions a line can have now: its need when selected, else what the stock leaves over
  // the selected lines of its dish, between 0 and the need.
  static qint64 availableQuantity(const LineItemModel& line, const QList<LineItemModel>& selected,
                                  const QList<KitchenDoneModel>& stock);
  // A short line may not be selected; a selected line is never short.
  static bool isShort(const LineItemModel& line, const QList<LineItemModel>& selected,
                      const QList<KitchenDoneModel>& stock);
  // The same rule over a stock and a selection looked up by dish and by line id, for the line
  // rows, which each ask at every redraw.
  class Availability {
   public:
    Availability(const QList<KitchenDoneModel>& stock, const QList<LineItemModel>& selected);
    qint64 of(const LineItemModel& line) const;

   private:
    QHash<qint64, qint64> portions_;  // dish -> the portions of its first stock entry
    QHash<qint64, qint64> taken_;     // dish -> what its selected lines need
    QSet<qint64> selectedIds_;
  };
  // Seconds with three significant digits, as the return's diagnostic text writes them:
  // 500 ms -> "0.500", 12340 ms -> "12.3".
  static QString formatElapsed(qint64 milliseconds);
  // The selection record of a line: its dish, name, remaining quantity and id.
  static KitchenDoneModel selectionRecord(const LineItemModel& line);

  // ---- One-field setters
  void updateEvent(FinishEvent event);
  void setShowLoadingData(bool show);
  void changeTypeView(FinishViewType viewType);
  void changeViewByTableType(LayoutViewListType type);
  void changeViewByDishType(LayoutViewListType type);
  void changeViewKitchenWaitingType(LayoutViewListType type);
  void onChangeKitchenDoneExpanded(bool expanded);
  // A new location filter; the selection is emptied.
  void changePrinterLocation(const QString& location);
  // Appends the ids; an empty list empties the kept ids.
  void insertKeepIdItemFinish(const QList<qint64>& ids);
  void _resetSelect();

  // ---- Selection
  // Whether any of the lines equals (by value) a selected line.
  bool _checkItemInItemSelecting(const QList<LineItemModel>& lines) const;
  // Toggles the line with its selection record; no stock check here. With fromSelectList an
  // error is passed on to the list selection instead of being published.
  void onSelectLineItem(const LineItemModel& line, bool fromSelectList = false);
  // Deselects the lines (by id) when any is selected; else selects, first come first served,
  // each line that the stock still covers after the lines before it (a line listed twice once).
  // After the event's normal, the watchers are told once, with the selection after the last line.
  void onSelectLineItemByList(const QList<LineItemModel>& lines, const QList<KitchenDoneModel>& kitchenStock);

  // Follows later values of the order data set: locations, categories, pruning, kept ids.
  void listenDataChange();

  // ---- Actions (each publishes its outcome; none fails towards the caller)
  // Returns the selected lines (status 6) and prints the return bill on the main bill printer.
  QCoro::Task<> onPrintReturnItem(ScreenContext* context, PrinterModel printer);
  // Cancels cooked portions that no open line needs.
  QCoro::Task<> onCancelKitchenDone(QList<KitchenDoneDataModel> records);

 private:
  void publishError(FinishEvent event, QString message);
  void failSelection(const QString& action, const QString& errorText);
  void onOrderData(const OrderTimeResponse& data);

  std::shared_ptr<KitchenDoneRepository> kitchenDoneRepository_;
  ProviderContainer& container_;
  ProviderSubscription dataSubscription_;
};

extern const NotifierProvider<FinishNotifier> finishProvider;

}  // namespace qzx
