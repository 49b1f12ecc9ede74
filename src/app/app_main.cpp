#include "app/app_main.h"

#include "app/my_app.h"
#include "cores/providers/provider.h"
#include "cores/storage/local_storage.h"
#include "engine/app_binding.h"
#include "engine/channels.h"
#include "features/theme/app_theme.h"
#include "plugins/channels.h"

#include <memory>

namespace kqzx {

namespace {

namespace ph = qzx::channels::permission_handler;
namespace wm = qzx::channels::window_manager;

QCoro::Task<QVariant> callChannel(QString channel, QString method, QVariant arguments = {}) {
  return qzx::engine::Messenger::instance().invoke(channel, method, arguments);
}

QVariant permission(const char* name) {
  return QVariantMap{{QString::fromLatin1(ph::kPermission), QString::fromLatin1(name)}};
}

// Full-screen system bars only exist on mobile platforms; the desktop has nothing to ask.
void requestImmersiveStickyMode() {}

// The answers do not matter; a failure of either request skips the rest.
QCoro::Task<> requestPermissions() {
  try {
    const QString channel = QString::fromLatin1(ph::kChannel);
    const QString request = QString::fromLatin1(ph::kRequest);
    const QVariant installPackages = permission(ph::kInstallPackages);
    const QVariant location = permission(ph::kLocation);
    co_await callChannel(channel, request, installPackages);
    co_await callChannel(channel, request, location);
  } catch (...) {
  }
}

// Shows and focuses the window once the window manager reports it ready; every error ignored.
QCoro::Task<> showWhenReady() {
  try {
    const QString channel = QString::fromLatin1(wm::kChannel);
    co_await callChannel(channel, QString::fromLatin1(wm::kWaitUntilReadyToShow));
    co_await callChannel(channel, QString::fromLatin1(wm::kShow));
    co_await callChannel(channel, QString::fromLatin1(wm::kFocus));
  } catch (...) {
  }
}

QCoro::Task<> prepareWindow() {
  try {
    co_await callChannel(QString::fromLatin1(wm::kChannel), QString::fromLatin1(wm::kEnsureInitialized));
    // Not awaited: the window shows whenever it is ready, apart from the application's first frame.
    auto showing = showWhenReady();
  } catch (...) {
  }
}

}  // namespace

QCoro::Task<> main() {
  auto& binding = qzx::engine::AppBinding::ensureInitialized();
  requestImmersiveStickyMode();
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

}  // namespace kqzx
