#pragma once

#include "cores/storage/local_storage.h"
#include "models/error_log_model.h"

#include <functional>

namespace qzx {

// Diagnostic sinks. The vendor's document database is never set up on this system,
// so the sinks accept their input and keep nothing.
class FirestoreService {
 public:
  static void pushErrorLogs(const ErrorLogModel& log);
  static void checkDevices();
  // A trouble of the settings store as a diagnostic record ("LocalStorage").
  static void pushStorageProblem(const StorageProblem& problem);
  // A stored value that could not be read, or another fault that is shown to nobody.
  static void pushFault(const QString& action, const QString& message);

  // Test seam: sees every record handed to the sink (the sink itself keeps nothing).
  using Observer = std::function<void(const ErrorLogModel&)>;
  static void setObserverForTesting(Observer observer);
};

class CrashlyticsUtils {
 public:
  // Reads the stored login data and its restaurant id, then does nothing further; never fails.
  static void setUserReport();
};

}  // namespace qzx
