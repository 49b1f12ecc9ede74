#pragma once

// Typed calls to the native plugins over their named channels. The application reaches a plugin
// only through these; each call throws engine::ChannelException with the plugin's error.

#include <qcoro/qcorotask.h>
#include <QString>

namespace qzx {

namespace WindowManagerClient {
QCoro::Task<> ensureInitialized();
// Completes once the view sits in the main window.
QCoro::Task<> waitUntilReadyToShow();
QCoro::Task<> show();
QCoro::Task<> focus();
QCoro::Task<bool> isFullScreen();
QCoro::Task<> setFullScreen(bool on);
}  // namespace WindowManagerClient

namespace PermissionClient {
inline constexpr const char* installPackages = "installPackages";
inline constexpr const char* location = "location";
// The answer ("granted" on the desktop).
QCoro::Task<QString> request(QString permission);
}  // namespace PermissionClient

namespace AudioPlayerClient {
// Plays an asset ("audio/order_default.mp3"); completes once playback has started.
QCoro::Task<> play(QString asset);
QCoro::Task<> stop();
QCoro::Task<bool> isPlaying();
}  // namespace AudioPlayerClient

}  // namespace qzx
