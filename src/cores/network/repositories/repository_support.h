#pragma once

// What every repository operation shares: the success rule, reading the answer, and the one error
// path (diagnostic record to the sink, then an AppException).

#include "cores/network/app_exception.h"
#include "cores/network/rest_client.h"
#include "models/error_log_model.h"

#include <exception>
#include <optional>

namespace qzx {

namespace repository_support {

// "[1, 2, 3]": the text form of a list of integers.
QString listText(const QList<qint64>& values);

// [status code, body text], as diagnostic records and the status update keep an answer.
Json responseValue(const HttpResponse& response, const QString& body);
inline Json responseValue(const HttpResponse& response) { return responseValue(response, response.body); }

// Only 200 is success; anything else fails with the status table's text.
void requireOk(const HttpResponse& response);

// The body of a 200 answer read as JSON; it must be an object.
Json bodyObject(const HttpResponse& response);

// The body of a 200 answer read into a record, straight from the bytes when they are UTF-8.
// Bytes the fast parser refuses (a byte sequence that is not UTF-8, say) are read as the decoded
// body, which is what the server's text means.
template <rec::IsRecord R>
R readBody(const HttpResponse& response) {
  if (const auto utf8 = response.utf8Body())
    if (std::optional<R> read = rec::fromParsedText<R>(*utf8)) return std::move(*read);
  return rec::fromJsonText<R>(response.body);
}

ErrorLogModel startLog(const QString& action, const QString& api = {});

// The one error path: hands the record (when there is one) to the error-log sink with the error's
// text and the time, then answers the AppException to throw: an AppException unchanged, any other
// error made into one from its text. The answer, when one came, is written into the record here:
// an operation that succeeds makes no copy of its body for a record nobody reads.
AppException failure(std::optional<ErrorLogModel> log, std::exception_ptr error,
                     const std::optional<HttpResponse>& answer = std::nullopt);

}  // namespace repository_support

}  // namespace qzx
