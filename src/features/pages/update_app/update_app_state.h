/*
 * Holds the update download's flag, progress, save folder and optional task id, recorded under
 * snake_case keys; the defaults describe no download under way.
 */
#pragma once

#include "models/record/record.h"

namespace qzx {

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

}  // namespace qzx
