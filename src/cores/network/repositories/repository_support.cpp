/*
 * Implements the pieces every repository shares: the text form of integer lists, the 200-only
 * rule, reading a body as a JSON object, and the single error path. failure rethrows the captured
 * exception to sort it into AppException, another std::exception or anything else. When a record
 * is given it fills it and pushes it through FirestoreService, then returns the AppException for
 * the caller to throw.
 */
#include "cores/network/repositories/repository_support.h"

#include "cores/services/firestore_service.h"

#include <QStringList>

namespace qzx {

namespace repository_support {

// Example: {1, 2, 3} gives "[1, 2, 3]"; an empty list gives "[]".
QString listText(const QList<qint64>& values) {
  QStringList parts;
  parts.reserve(values.size());
  for (const qint64 v : values) parts << QString::number(v);
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

Json responseValue(const HttpResponse& response, const QString& body) {
  return Json::array({response.statusCode, body.toStdString()});
}

void requireOk(const HttpResponse& response) {
  if (response.statusCode != 200) throw AppException::fromStatusCode(response.statusCode);
}

Json bodyObject(const HttpResponse& response) {
  Json value = rec::parseJson(response.body);
  // A valid JSON array or number still fails here, through throwTypeError with the expected map
  // type.
  if (!value.is_object()) rec::throwTypeError(value, "Map<String, dynamic>");
  return value;
}

ErrorLogModel startLog(const QString& action, const QString& api) {
  ErrorLogModel log;
  log.action = action;
  // An empty api leaves the record's api unset.
  if (!api.isEmpty()) log.api = api;
  return log;
}

AppException failure(std::optional<ErrorLogModel> log, std::exception_ptr error,
                     const std::optional<HttpResponse>& answer) {
  std::optional<AppException> result;
  QString text;
  try {
    // Rethrown only so that the catch clauses below can sort the error by its type.
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    text = e.toString();
    result = e;
  } catch (const std::exception& e) {
    text = errorText(e);
    result = AppException(text);
  } catch (...) {
    text = QStringLiteral("Unknown error");
    result = AppException(text);
  }
  if (log) {
    // A response already in the record is kept; login stores a masked one before checking the
    // status, and this does not overwrite it.
    if (answer && !log->response) log->response = responseValue(*answer);
    log->errorMessage = text;
    log->createAt = DateTime::now();
    FirestoreService::pushErrorLogs(*log);
  }
  return *result;
}

}  // namespace repository_support

}  // namespace qzx
