#pragma once

// The kitchen page's state holder: starts and finishes cooking of order lines on the server and
// publishes the outcome as an event the page turns into its overlay, notice or error dialog.

#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/cooking/cooking_state.h"
#include "models/order_time_model.h"
#include "models/record/record.h"

namespace qzx {

class CookingNotifier : public StateNotifier<CookingState> {
  Q_OBJECT

 public:
  CookingNotifier() : StateNotifier<CookingState>(CookingState{}) {}

  // Status 3 for the lines. Never fails: the outcome is the event.
  QCoro::Task<> onStartCooking(QList<LineItemModel> lines);
  // Status 4 for the lines.
  QCoro::Task<> onFinishCooking(QList<LineItemModel> lines);
  // The event changes, the message stays.
  void updateEvent(CookingEvent event);

 private:
  QCoro::Task<> updateStatus(QList<LineItemModel> lines, qint64 status, QString errorPrefix);
};

extern const NotifierProvider<CookingNotifier> cookingProvider;

}  // namespace qzx
