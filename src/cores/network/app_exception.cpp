/*
 * Turns errors into user texts for AppException in three ways: a lower-level message is matched by
 * its wording, an HTTP status code is mapped to a fixed text, or a text is taken as it stands.
 * errorText reads that text back from any std::exception. Each constructor fills messageError_
 * first and then copies it into what_, so what() and messageError() always carry the same text.
 */
#include "cores/network/app_exception.h"

namespace qzx {

// what_ is built from messageError_, which is safe only because messageError_ is declared before
// what_; swapping the two fields would read an unconstructed QString.
AppException::AppException(const std::optional<QString>& message)
    : messageError_(message ? _getErrorFromMessage(*message)
                            : QStringLiteral("Có lỗi không mong muốn xảy ra\nVui lòng thử lại!")),
      what_(messageError_.toStdString()) {}

// The Direct tag keeps this apart from the optional-QString constructor. A plain QString would
// convert to the optional and be sent through the wording match.
AppException::AppException(Direct, const QString& text) : messageError_(text), what_(text.toStdString()) {}

AppException AppException::withText(const QString& messageError) { return AppException(Direct{}, messageError); }

// Any code not listed, such as 418, 0 or a negative one, gets the default text.
AppException AppException::fromStatusCode(int statusCode) {
  switch (statusCode) {
    case 400: return withText(QStringLiteral("Yêu cầu xấu."));
    case 401: return withText(QStringLiteral("Lỗi xác thực"));
    case 403: return withText(QStringLiteral("Người dùng không được phép truy cập."));
    case 404: return withText(QStringLiteral("Không có dữ liệu"));
    case 408: return withText(QStringLiteral("Kết nối quá hạn"));
    case 429: return withText(QStringLiteral("Quá nhiều yêu cầu."));
    case 500: return withText(QStringLiteral("500 - Lỗi máy chủ nội bộ"));
    case 502: return withText(QStringLiteral("Sự cố phía máy chủ"));
    case 503: return withText(QStringLiteral("Yêu cầu không có sẵn"));
    default: return withText(QStringLiteral("Có lỗi xảy ra, vui lòng thử lại!"));
  }
}

// The match ignores case and the first check that hits wins. For example, "Connection Refused"
// lowers to "connection refused" and returns the connection-failed text. The reset-by-peer text
// and the fallback both append the original message in its own casing.
QString AppException::_getErrorFromMessage(const QString& message) {
  const QString lower = message.toLower();
  const QString connectionFailed = QStringLiteral("Kết nối  thất bại\nHãy kiểm tra lại kết nối mạng!");
  if (lower.contains(QLatin1String("is not a subtype of type"))) return QStringLiteral("Lỗi định dạng dữ liệu");
  if (lower.contains(QLatin1String("network is unreachable")))
    return QStringLiteral("Mạng không thể truy cập được\nHãy kiểm tra lại kết nối mạng!");
  if (lower.contains(QLatin1String("connection failed"))) return connectionFailed;
  if (lower.contains(QLatin1String("connection refused"))) return connectionFailed;
  if (lower.contains(QLatin1String("reset by peer")))
    return QStringLiteral("Có lỗi liên quan đến hệ điều hành, vui lòng thoát phần mềm và vào lại!\nSự cố: ") + message;
  if (lower.contains(QLatin1String("no route to host")))
    return QStringLiteral(
        "Kết nối máy chủ thất bại\nVui lòng Kiểm tra lại:\n- Thiết bị đã kết nối wifi Order\n- Máy chủ (Máy tính thu "
        "ngân) đã bật, có mạng & hoạt động bình thường");
  return QStringLiteral("Có lỗi không mong muốn xảy ra. Vui lòng thử lại!\nSự cố: ") + message;
}

// Any other exception falls back to what(), decoded as UTF-8.
QString errorText(const std::exception& e) {
  if (const auto* app = dynamic_cast<const AppException*>(&e)) return app->messageError();
  return QString::fromUtf8(e.what());
}

}  // namespace qzx
