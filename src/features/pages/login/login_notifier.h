#pragma once

#include "cores/providers/provider.h"
#include "features/pages/login/login_state.h"
#include "models/record/record.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace qzx {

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

}  // namespace qzx
