#include "features/pages/login/login_notifier.h"

#include "cores/network/repositories/user_repository.h"
#include "cores/providers/async_value.h"
#include "cores/services/firestore_service.h"
#include "cores/storage/local_storage.h"

const NotifierProvider<LoginNotifier> loginProvider{
    "loginProvider", ProviderLifetime::Keep, [](ProviderRef) { return std::make_unique<LoginNotifier>(); }};

void LoginNotifier::changeUsername(const QString& username) {
  LoginState next = state();
  next.username = username;
  setState(next);
}

void LoginNotifier::changePassword(const QString& password) {
  LoginState next = state();
  next.password = password;
  setState(next);
}

void LoginNotifier::changeRoleLogin(qint64 role) {
  LoginState next = state();
  next.roleLogin = role;
  setState(next);
}

void LoginNotifier::changeEvent(LoginEvent event) {
  LoginState next = state();
  next.event = event;
  setState(next);
}

QCoro::Task<> LoginNotifier::onLogin() {
  auto alive = this->alive();
  changeEvent(LoginEvent::processing);
  const LoginState typed = state();
  if (typed.username.isEmpty() || typed.password.isEmpty()) {
    LoginState next = state();
    next.event = LoginEvent::error;
    next.errorMessage = QStringLiteral("Tài khoản và mật khẩu là bắt buộc");
    setState(next);
    co_return;
  }

  QString failure;
  bool failed = false;
  try {
    UserRepositoryImpl repository;
    const LoginResponse answer = co_await repository.login(typed.username, typed.password, typed.roleLogin);
    if (!alive) co_return;
    LocalStorage::setToken(answer.token.value_or(QString()));
    LocalStorage::setDataLogin(answer);
    CrashlyticsUtils::setUserReport();
  } catch (...) {
    failed = true;
    failure = asyncErrorText(std::current_exception());
  }
  if (!alive) co_return;
  LoginState next = state();
  if (failed) {
    next.event = LoginEvent::error;
    next.errorMessage = failure;
  } else {
    next.event = LoginEvent::success;
  }
  setState(next);
}
