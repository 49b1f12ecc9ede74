/*
 * Fetches the restaurant's order calls for a list of statuses. getData builds the query from the
 * statuses and the stored login's restaurant id, sends a GET, and reads the body into
 * OrderTimeResponse. A 401 gets its own message before the general status check, and any failure
 * goes through failure with the diagnostic record and whatever answer came.
 */
#include "cores/network/repositories/order_time_repository.h"

#include "configs/api_config.h"
#include "cores/network/repositories/repository_support.h"
#include "cores/storage/local_storage.h"

namespace qzx {

using namespace repository_support;

QCoro::Task<OrderTimeResponse> OrderTimeRepositoryImpl::getData(QList<qint64> status) {
  ErrorLogModel log = startLog(QStringLiteral("getData OrderTime"));
  // Held outside the try block so the catch can hand the answer, when one arrived, to failure.
  std::optional<HttpResponse> answer;
  try {
    const auto login = LocalStorage::getDataLogin();
    // With no stored login or no restaurant in it, the query carries the text "null" as the
    // restaurant id.
    const QString restaurantId =
        (login && login->restaurant) ? QString::number(login->restaurant->id) : QStringLiteral("null");
    // Example: statuses {1, 2} and restaurant 7 give "?status=[1, 2]&restaurant_id=7"; the
    // client's query encoding then sends the brackets and space as %5B, %20 and %5D.
    const QString api =
        ApiConfig::orderTime + QStringLiteral("?status=") + listText(status) + QStringLiteral("&restaurant_id=") + restaurantId;
    log.api = api;
    answer = co_await restClient().get(api);
    const HttpResponse& response = *answer;
    // Checked before requireOk so that an expired session shows this text rather than the status
    // table's.
    if (response.statusCode == 401) throw AppException::withText(QStringLiteral("Lỗi xác thực\nPhiên đăng nhập đã hết hạn!"));
    requireOk(response);
    co_return readBody<OrderTimeResponse>(response);
  } catch (...) {
    throw failure(log, std::current_exception(), answer);
  }
}

}  // namespace qzx
