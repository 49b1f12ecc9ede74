/*
 * Holds the login screen's state and runs sign-in: each change method replaces one field through
 * update, and onLogin reads the typed values, calls the user repository, stores what it returns
 * and ends by setting the event to success or error.
 */
#include "features/pages/login/login_notifier.h"
#include "features/pages/login/login_state.h"

#include "cores/network/repositories/user_repository.h"
#include "cores/providers/async_value.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"

namespace qzx {

QZX_RECORD_DEFINE(LoginState)

const NotifierProvider<LoginNotifier> loginProvider{
    "loginProvider", ProviderLifetime::Keep, [](ProviderRef) { return std::make_unique<LoginNotifier>(); }};

void LoginNotifier::changeUsername(const QString& username) {
  update([&](LoginState& next) { next.username = username; });
}

void LoginNotifier::changePassword(const QString& password) {
  update([&](LoginState& next) { next.password = password; });
}

void LoginNotifier::changeRoleLogin(qint64 role) {
  update([&](LoginState& next) { next.roleLogin = role; });
}

void LoginNotifier::changeEvent(LoginEvent event) {
  update([&](LoginState& next) { next.event = event; });
}

QCoro::Task<> LoginNotifier::onLogin() {
  // The guard is checked after each suspension, and once it is false no storage or state is
  // written.
  auto alive = this->alive();
  // The event turns to processing before the fields are checked, so an empty field still passes
  // through processing on its way to error.
  changeEvent(LoginEvent::processing);
  const LoginState typed = state();
  if (typed.username.isEmpty() || typed.password.isEmpty()) {
    update([&](LoginState& next) {
      next.event = LoginEvent::error;
      next.errorMessage = QStringLiteral("Tài khoản và mật khẩu là bắt buộc");
    });
    co_return;
  }

  QString failure;
  bool failed = false;
  try {
    UserRepositoryImpl repository;
    const LoginResponse answer = co_await repository.login(typed.username, typed.password, typed.roleLogin);
    if (!alive) co_return;
    // An answer without a token stores an empty string, and the token is written before the
    // success event, so whatever reacts to success already finds it stored.
    LocalStorage::setToken(answer.token.value_or(QString()));
    LocalStorage::setDataLogin(answer);
    CrashlyticsUtils::setUserReport();
  } catch (...) {
    failed = true;
    failure = asyncErrorText(std::current_exception());
  }
  if (!alive) co_return;
  update([&](LoginState& next) {
    if (failed) {
      next.event = LoginEvent::error;
      next.errorMessage = failure;
    } else {
      next.event = LoginEvent::success;
    }
  });
}

}  // namespace qzx
