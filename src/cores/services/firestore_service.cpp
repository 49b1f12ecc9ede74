/*
 * Routes diagnostic records to one file-level observer, which is empty unless a test sets it.
 * pushStorageProblem and pushFault build an ErrorLogModel stamped with DateTime::now.
 * pushErrorLogs then passes that record to the observer or drops it.
 */
#include "cores/services/firestore_service.h"

#include "cores/storage/local_storage.h"

namespace qzx {

namespace {
FirestoreService::Observer observer;
}

void FirestoreService::pushErrorLogs(const ErrorLogModel& log) {
  if (observer) observer(log);
}

void FirestoreService::checkDevices() {}

void FirestoreService::pushStorageProblem(const StorageProblem& problem) {
  QString what;
  // Each kind adds its own prefix; the message reads prefix, then reason, then the path in
  // parentheses.
  switch (problem.kind) {
    case StorageProblem::Kind::notSaved:
      what = QStringLiteral("settings not saved: ");
      break;
    case StorageProblem::Kind::unreadableAside:
      what = QStringLiteral("unreadable settings moved aside: ");
      break;
    case StorageProblem::Kind::unreadableKept:
      what = QStringLiteral("unreadable settings left in place: ");
      break;
  }
  pushFault(QStringLiteral("LocalStorage"),
            what + problem.reason + QStringLiteral(" (") + problem.path + QLatin1Char(')'));
}

void FirestoreService::pushFault(const QString& action, const QString& message) {
  ErrorLogModel log;
  log.action = action;
  log.errorMessage = message;
  log.createAt = DateTime::now();
  pushErrorLogs(log);
}

void FirestoreService::setObserverForTesting(Observer o) { observer = std::move(o); }

void CrashlyticsUtils::setUserReport() {
  // An exception from reading the login data is swallowed, so the call never fails.
  try {
    const auto login = LocalStorage::getDataLogin();
    [[maybe_unused]] const auto restaurantId = (login && login->restaurant) ? std::optional(login->restaurant->id)
                                                                            : std::nullopt;
  } catch (...) {
  }
}

}  // namespace qzx
