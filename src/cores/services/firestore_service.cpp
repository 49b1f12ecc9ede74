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

void FirestoreService::setObserverForTesting(Observer o) { observer = std::move(o); }

void CrashlyticsUtils::setUserReport() {
  try {
    const auto login = LocalStorage::getDataLogin();
    [[maybe_unused]] const auto restaurantId = (login && login->restaurant) ? std::optional(login->restaurant->id)
                                                                            : std::nullopt;
  } catch (...) {
  }
}

}  // namespace qzx
