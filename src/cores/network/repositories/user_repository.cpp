/*
 * Signs a user in with a JSON POST and writes a diagnostic record on failure and on success alike.
 * The record gets the API, the fixed interface text, and the request and answer with password and
 * token masked, all before the status is checked, so a failed login logs what came back. On
 * success a copy of the record, renamed and carrying the waiter, goes to the Firestore log, and
 * the parsed answer is returned.
 */
#include "cores/network/repositories/user_repository.h"

#include "configs/api_config.h"
#include "cores/network/repositories/repository_support.h"
#include "cores/services/firestore_service.h"

namespace qzx {

using namespace repository_support;

// Fixed text listing the expected answer's fields; it is stored in each login record's
// modelInterface.
QString UserRepository::modelInterface() {
  return QStringLiteral(
      "int? status,\n    String? message,\n    UserModel? data,\n    String? token,\n    RestaurantModel? restaurant,\n"
      "    int? waiterId,\n    ");
}

QCoro::Task<LoginResponse> UserRepositoryImpl::login(QString email, QString password, qint64 role) {
  ErrorLogModel log = startLog(QStringLiteral("Login"));
  try {
    const QString api = ApiConfig::login;
    log.api = api;
    log.modelInterface = Json(modelInterface().toStdString());
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["role"] = role;
    const QString requestBody = rec::dumpJson(body);
    // No outer answer is kept, so the catch calls failure without one; the masked response set
    // just below is what the record carries.
    const HttpResponse response = co_await restClient().post(api, requestBody);
    // Neither the password nor the token the server answers go into a record.
    log.request = Json(maskJsonKeys(requestBody, {"password"}).toStdString());
    log.response = responseValue(response, maskJsonKeys(response.body, {"token"}));
    requireOk(response);
    LoginResponse answer = readBody<LoginResponse>(response);

    // A copy, so the success entry carries the same API, masked request and masked answer as a
    // failure would.
    ErrorLogModel success = log;
    success.action = QStringLiteral("Login Success");
    success.errorMessage = QStringLiteral("Đăng nhập mới");
    // The waiter is rebuilt from the answer's user through its JSON form and is left unset when
    // the answer has no data.
    if (answer.data) success.waiter = UserModel::fromJson(answer.data->toJson());
    success.waiterId = answer.waiterId;
    FirestoreService::pushErrorLogs(success);
    co_return answer;
  } catch (...) {
    throw failure(log, std::current_exception());
  }
}

}  // namespace qzx
