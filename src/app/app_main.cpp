#include "app/app_main.h"

#include "cores/services/detached_task.h"
#include "app/my_app.h"
#include "cores/providers/provider.h"
#include "cores/services/firestore_service.h"
#include "cores/services/plugin_clients.h"
#include "cores/services/run_scope.h"
#include "cores/storage/local_storage.h"
#include "engine/app_binding.h"
#include "features/theme/app_theme.h"

#include <memory>

namespace qzx {

namespace {

// The answers do not matter; a failure of either request skips the rest.
QCoro::Task<> requestPermissions() {
  try {
    co_await PermissionClient::request(QString::fromLatin1(PermissionClient::installPackages));
    co_await PermissionClient::request(QString::fromLatin1(PermissionClient::location));
  } catch (...) {
  }
}

// Shows and focuses the window once the window manager reports it ready; every error ignored.
QCoro::Task<> showWhenReady() {
  try {
    co_await WindowManagerClient::waitUntilReadyToShow();
    co_await WindowManagerClient::show();
    co_await WindowManagerClient::focus();
  } catch (...) {
  }
}

QCoro::Task<> prepareWindow() {
  try {
    co_await WindowManagerClient::ensureInitialized();
    // Not awaited: the window shows whenever it is ready, apart from the application's first frame.
    startTask(showWhenReady(), "Hiện cửa sổ");
  } catch (...) {
  }
}

}  // namespace

QCoro::Task<> main() {
  auto& binding = qzx::engine::AppBinding::ensureInitialized();
  // The run ends when the engine lets the application go; the connection goes with the run.
  QObject::connect(&binding, &engine::AppBinding::detached, RunScope::owner(), [] { RunScope::end(); });
  LocalStorage::setProblemListener(&FirestoreService::pushStorageProblem);
  setProviderFaultReporter([](const QString& source, const QString& message) {
    FirestoreService::pushFault(source, QStringLiteral("could not be recomputed: ") + message);
  });
  try {
    LocalStorage::initialize();
  } catch (const std::exception& e) {
    // Without its settings the application cannot start: no screen.
    binding.reportUncaughtError(QString::fromUtf8(e.what()));
    co_return;
  }
  co_await requestPermissions();
  co_await prepareWindow();

  AppAssets::setDataFolder(binding.dataPath());
  AppTheme::loadFonts(binding.assetsPath());
  binding.runApp(new MyApp(std::make_unique<ProviderContainer>()));
}

}  // namespace qzx
