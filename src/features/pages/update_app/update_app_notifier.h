#pragma once

// The update screen's state holder. Nothing in this system downloads an update, so its record
// keeps the initial values for the whole run.

#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "features/pages/update_app/update_app_state.h"
#include "models/record/record.h"

#include <optional>

namespace qzx {

class UpdateAppNotifier : public StateNotifier<UpdateAppState> {
  Q_OBJECT

 public:
  UpdateAppNotifier() : StateNotifier<UpdateAppState>(UpdateAppState{}) {}
};

extern const NotifierProvider<UpdateAppNotifier> updateAppProvider;

}  // namespace qzx
