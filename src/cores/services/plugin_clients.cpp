/*
 * Wraps each plugin operation as a coroutine that sends one named method over its plugin's channel
 * and awaits the reply from the engine's shared messenger. The window, permission and audio groups
 * share the two helpers at the top: call forwards the names and arguments, and argument packs one
 * named value into a map. Operations without a result discard the reply; the others convert the
 * reply's QVariant to their declared type.
 */
#include "cores/services/plugin_clients.h"

#include "engine/channels.h"
#include "plugins/channels.h"

#include <QVariant>
#include <QVariantMap>

namespace qzx {

namespace {

namespace ap = qzx::channels::audio_player;
namespace ph = qzx::channels::permission_handler;
namespace wm = qzx::channels::window_manager;

// Channel and method names are Latin-1 constants, widened to QString here so that callers pass
// plain literals.
QCoro::Task<QVariant> call(const char* channel, const char* method, QVariant arguments = {}) {
  return qzx::engine::Messenger::instance().invoke(QString::fromLatin1(channel), QString::fromLatin1(method),
                                                   std::move(arguments));
}

QVariant argument(const char* key, QVariant value) { return QVariantMap{{QString::fromLatin1(key), std::move(value)}}; }

}  // namespace

namespace WindowManagerClient {

QCoro::Task<> ensureInitialized() { co_await call(wm::kChannel, wm::kEnsureInitialized); }
QCoro::Task<> waitUntilReadyToShow() { co_await call(wm::kChannel, wm::kWaitUntilReadyToShow); }
QCoro::Task<> show() { co_await call(wm::kChannel, wm::kShow); }
QCoro::Task<> focus() { co_await call(wm::kChannel, wm::kFocus); }

// An empty reply, or one that cannot be read as a bool, comes out false.
QCoro::Task<bool> isFullScreen() {
  const QVariant answer = co_await call(wm::kChannel, wm::kIsFullScreen);
  co_return answer.toBool();
}

QCoro::Task<> setFullScreen(bool on) {
  co_await call(wm::kChannel, wm::kSetFullScreen, argument(wm::kIsFullScreenArgument, on));
}

}  // namespace WindowManagerClient

namespace PermissionClient {

// An empty or non-text reply comes out as an empty string.
QCoro::Task<QString> request(QString permission) {
  const QVariant answer = co_await call(ph::kChannel, ph::kRequest, argument(ph::kPermission, permission));
  co_return answer.toString();
}

}  // namespace PermissionClient

namespace AudioPlayerClient {

QCoro::Task<> play(QString asset) { co_await call(ap::kChannel, ap::kPlay, argument(ap::kAsset, asset)); }
QCoro::Task<> stop() { co_await call(ap::kChannel, ap::kStop); }

QCoro::Task<bool> isPlaying() {
  const QVariant answer = co_await call(ap::kChannel, ap::kIsPlaying);
  co_return answer.toBool();
}

}  // namespace AudioPlayerClient

}  // namespace qzx
