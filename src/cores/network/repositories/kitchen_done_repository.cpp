/*
 * Cancels kitchen-done records. The ids are sent as a JSON array under "ids" and posted through
 * the REST client. An answer that fails requireOk throws, and every failure is rethrown through
 * failure() together with the log and any answer received.
 */
#include "cores/network/repositories/kitchen_done_repository.h"

#include "configs/api_config.h"
#include "cores/network/repositories/repository_support.h"

namespace qzx {

using namespace repository_support;

QCoro::Task<CommonResponse> KitchenDoneRepositoryImpl::cancel(QList<qint64> ids) {
  ErrorLogModel log = startLog(QStringLiteral("KitchenDone cancel"));
  // This is declared outside the try so the catch can hand it to failure(). It is still empty when
  // post itself throws.
  std::optional<HttpResponse> answer;
  try {
    const QString api = ApiConfig::cancelKitchenDone;
    log.api = api;
    log.modelInterface = Json(CommonResponse::getModelInterface().toStdString());
    Json body = Json::object();
    body["ids"] = Json::array();
    for (const qint64 id : ids) body["ids"].push_back(id);
    const QString requestBody = rec::dumpJson(body);
    answer = co_await restClient().post(api, requestBody);
    const HttpResponse& response = *answer;
    log.request = Json(requestBody.toStdString());
    requireOk(response);
    co_return readBody<CommonResponse>(response);
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

}  // namespace qzx
