#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace qzx {

// The one error that crosses from the server side to the state holders: a Vietnamese text for the user.
class AppException : public std::exception {
 public:
  // Without a message: the generic text; with one (a lower-level error's text): matched by its wording.
  explicit AppException(const std::optional<QString>& message = std::nullopt);

  static AppException fromStatusCode(int statusCode);
  // A fixed text shown as it stands.
  static AppException withText(const QString& messageError);

  static QString _getErrorFromMessage(const QString& message);

  const QString& messageError() const { return messageError_; }
  QString toString() const { return messageError_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  struct Direct {};
  AppException(Direct, const QString& text);
  QString messageError_;
  std::string what_;
};

// The text of any error as the message table expects it.
QString errorText(const std::exception& e);

}  // namespace qzx
