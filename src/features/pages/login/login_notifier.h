#pragma once

#include "cores/providers/provider.h"
#include "models/record/record.h"

#include <QString>
#include <qcoro/qcorotask.h>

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

class LoginNotifier : public StateNotifier<LoginState> {
  Q_OBJECT
 public:
  LoginNotifier() : StateNotifier<LoginState>(LoginState{}) {}

  void changeUsername(const QString& username);
  void changePassword(const QString& password);
  void changeRoleLogin(qint64 role);
  void changeEvent(LoginEvent event);

  // Signs in and stores the token, then the login answer; ends with success or error, never fails.
  QCoro::Task<> onLogin();
};

// Kept for the whole run: the typed values and the last event outlive the login screen.
extern const NotifierProvider<LoginNotifier> loginProvider;
