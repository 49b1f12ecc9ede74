#pragma once

#include "models/record/record.h"

namespace qzx {

enum class LoginEvent { normal, processing, error, success };
QZX_ENUM(LoginEvent, "normal", "processing", "error", "success")

// What the login screen needs: the typed account name and password, the chosen role (8 kitchen,
// 9 bar) and the event that drives the screen. The text form shows the password only masked.
struct LoginState {
  LoginEvent event = LoginEvent::normal;
  QString username;
  QString password;
  QString errorMessage;
  qint64 roleLogin = 8;

  QZX_RECORD(LoginState,
             QZX_FIELD("event", event),
             QZX_FIELD("username", username),
             QZX_MASKED("password", password),
             QZX_FIELD("error_message", errorMessage),
             QZX_FIELD("role_login", roleLogin))
};

}  // namespace qzx
