/*
 * Reads menu categories and products, and marks products out of stock. Both reads send the stored
 * waiter order type in an x-status-order header, require a 200, and unwrap the inner "data" list
 * of a two-level envelope. The status update posts the product ids with the flag, then requires a
 * JSON object whose "data" is boolean true. Every failure goes through failure with the record and
 * any answer.
 */
#include "cores/network/repositories/product_repository.h"

#include "configs/api_config.h"
#include "cores/network/repositories/repository_support.h"
#include "cores/network/responses/responses.h"
#include "cores/storage/local_storage.h"

namespace qzx {

using namespace repository_support;

namespace {

// Read again on each call, so a change to the stored order type applies to the next request.
HttpHeaders orderTypeHeader() {
  return HttpHeaders{{QStringLiteral("x-status-order"), QString::number(LocalStorage::getTypeOrderWaiter())}};
}

}  // namespace

QCoro::Task<QList<CategoryModel>> ProductRepositoryImpl::getCategory() {
  ErrorLogModel log = startLog(QStringLiteral("getCategory"));
  std::optional<HttpResponse> answer;
  try {
    const QString api = ApiConfig::makeWaiterRestaurantCategory;
    log.api = api;
    answer = co_await restClient().get(api, orderTypeHeader());
    const HttpResponse& response = *answer;
    requireOk(response);
    // The outer "data" is the envelope with status and list; the inner "data" is the category
    // list.
    co_return readBody<CategoryResponse>(response).data.data;
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

QCoro::Task<QList<ProductModel>> ProductRepositoryImpl::getProductByCategory(std::optional<QString> category) {
  ErrorLogModel log = startLog(QStringLiteral("getProductByCategory"));
  std::optional<HttpResponse> answer;
  try {
    // The value is encoded so that no category text can add query parameters of its own.
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(category.value_or(QString())));
    // With no category the query is "?category=" with an empty value. Text such as "A & B" becomes
    // "A%20%26%20B", and the client's query encoder keeps those %XX sequences as they are.
    const QString api = ApiConfig::makeMenuSearch + QStringLiteral("?category=") + value;
    log.api = api;
    answer = co_await restClient().get(api, orderTypeHeader());
    const HttpResponse& response = *answer;
    requireOk(response);
    co_return readBody<ProductResponse>(response).data.data;
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

QCoro::Task<> ProductRepositoryImpl::updateProductStatus(QList<ProductModel> products, bool outOfStock) {
  ErrorLogModel log = startLog(QStringLiteral("updateProductStatus"));
  std::optional<HttpResponse> answer;
  try {
    const QString api = ApiConfig::updateOutOfStock;
    log.api = api;
    // Example: products 3 and 5 with true give {"product_ids":[3,5],"status":true}; an empty list
    // sends "product_ids": [].
    Json body = Json::object();
    body["product_ids"] = Json::array();
    for (const auto& product : products) body["product_ids"].push_back(product.id);
    body["status"] = outOfStock;
    const QString requestBody = rec::dumpJson(body);
    answer = co_await restClient().post(api, requestBody);
    const HttpResponse& response = *answer;
    // Stored only once an answer has come back, so a request that fails in transport leaves the
    // record without its request body.
    log.request = Json(requestBody.toStdString());
    requireOk(response);
    // This answer is the parsed body, not the HttpResponse; bodyObject throws when the body is not
    // a JSON object.
    const Json answer = bodyObject(response);
    const auto data = answer.find("data");
    // A missing, non-boolean or false "data" fails with the fixed message; {"data":"ok"} fails,
    // and only {"data":true} passes.
    if (data == answer.end() || !data->is_boolean() || !data->get<bool>())
      throw AppException::withText(QStringLiteral("Cập nhật trạng thái món thất bại.\nVui lòng thử lại!"));
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

}  // namespace qzx
