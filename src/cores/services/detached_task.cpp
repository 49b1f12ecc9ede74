/*
 * Turns a started task's exception into an error log: a std::exception gives its what() text, and
 * anything else is logged as "Unknown error".
 */
#include "cores/services/detached_task.h"

#include "cores/services/firestore_service.h"
#include "models/error_log_model.h"

namespace qzx {

void recordTaskFailure(const QString& action, const std::exception_ptr& failure) {
  QString text = QStringLiteral("Unknown error");
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
  }
  ErrorLogModel log;
  log.action = action;
  log.errorMessage = text;
  log.createAt = DateTime::now();
  FirestoreService::pushErrorLogs(log);
}

}  // namespace qzx
