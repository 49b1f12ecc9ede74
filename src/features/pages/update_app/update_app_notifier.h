#pragma once

// The update screen's state holder. Nothing in this system downloads an update, so its record
// keeps the initial values for the whole run.

#include "cores/providers/provider.h"
#include "cores/providers/state_notifier.h"
#include "models/record/record.h"

#include <optional>

struct UpdateAppState {
  bool isDownloading = false;
  double downloadProgress = 0.0;
  QString saveFolder;
  std::optional<QString> taskId;

  QZX_RECORD(UpdateAppState,
             QZX_FIELD("is_downloading", isDownloading),
             QZX_FIELD("download_progress", downloadProgress),
             QZX_FIELD("save_folder", saveFolder),
             QZX_FIELD("task_id", taskId))
};

class UpdateAppNotifier : public StateNotifier<UpdateAppState> {
  Q_OBJECT

 public:
  UpdateAppNotifier() : StateNotifier<UpdateAppState>(UpdateAppState{}) {}
};

extern const NotifierProvider<UpdateAppNotifier> updateAppProvider;
