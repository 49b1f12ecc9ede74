/*
 * Fetches the main printers and the kitchen printer locations with GETs that must answer 200.
 * getPrinterMain sends its failures through failure with a diagnostic record and the answer.
 * getPrinterLocation passes no record, so its errors still become an AppException but nothing is
 * pushed to the error log.
 */
#include "cores/network/repositories/printer_repository.h"

#include "configs/api_config.h"
#include "cores/network/repositories/repository_support.h"

namespace qzx {

using namespace repository_support;

QCoro::Task<PrinterMainResponse> PrinterRepositoryImpl::getPrinterMain() {
  ErrorLogModel log = startLog(QStringLiteral("QZX - getPrinterMain"));
  std::optional<HttpResponse> answer;
  try {
    const QString api = ApiConfig::printerMain;
    log.api = api;
    answer = co_await restClient().get(api);
    const HttpResponse& response = *answer;
    requireOk(response);
    co_return readBody<PrinterMainResponse>(response);
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

// The one operation without a diagnostic record.
QCoro::Task<QList<PrinterLocationModel>> PrinterRepositoryImpl::getPrinterLocation() {
  try {
    const HttpResponse response = co_await restClient().get(ApiConfig::printerLocation);
    requireOk(response);
    // Only the printers list is taken out of the envelope.
    co_return readBody<PrinterLocationReponse>(response).printers;
  } catch (...) {
    // With std::nullopt as the record, failure only converts the error.
    throw failure(std::nullopt, std::current_exception());
  }
}

}  // namespace qzx
