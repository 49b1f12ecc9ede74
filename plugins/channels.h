#pragma once

// Channel and method names of the native plugins, for the application and the tests. Header only:
// the application never links a plugin, it only sends calls on these channels.
//
// Arguments are QVariantMaps with the keys below; "-> x" is the reply value. Every method may
// instead answer an error (engine::ChannelException on the sender's side).
namespace qzx::channels {

// Sound assets, one shared player.
//   play {asset: text}   asset path relative to the assets folder ("audio/order_default.mp3");
//                        stops what plays, answers once playback has started -> null.
//                        Errors: invalid-argument, not-found, no-audio-device,
//                        playback-error, interrupted (a newer play or stop came first),
//                        timeout.
//   stop                 -> null
//   isPlaying            -> bool
namespace audio_player {
inline constexpr char kChannel[] = "qzx/audio_player";
inline constexpr char kPlay[] = "play";
inline constexpr char kStop[] = "stop";
inline constexpr char kIsPlaying[] = "isPlaying";
inline constexpr char kAsset[] = "asset";
}  // namespace audio_player

// Desktop permissions: every named permission is granted.
//   request {permission: text} -> "granted"
//   status  {permission: text} -> "granted"
namespace permission_handler {
inline constexpr char kChannel[] = "qzx/permission_handler";
inline constexpr char kRequest[] = "request";
inline constexpr char kStatus[] = "status";
inline constexpr char kPermission[] = "permission";
inline constexpr char kGranted[] = "granted";
inline constexpr char kInstallPackages[] = "installPackages";
inline constexpr char kLocation[] = "location";
}  // namespace permission_handler

// Monitors.
//   primaryScreen -> screen map
//   screens       -> list of screen maps
// A screen map: name, primary (bool), x, y, width, height, visibleX, visibleY, visibleWidth,
// visibleHeight (device-independent pixels), devicePixelRatio (real), dpi (int, 96 = scale 1).
namespace screen_info {
inline constexpr char kChannel[] = "qzx/screen_info";
inline constexpr char kPrimaryScreen[] = "primaryScreen";
inline constexpr char kScreens[] = "screens";
}  // namespace screen_info

// Opening web, mail and phone links with the desktop's handler.
//   canLaunch {url: text} -> bool (an absolute http, https, mailto or tel URL)
//   launch    {url: text} -> bool (whether the desktop took it). Errors: unsupported-url.
namespace url_launcher {
inline constexpr char kChannel[] = "qzx/url_launcher";
inline constexpr char kCanLaunch[] = "canLaunch";
inline constexpr char kLaunch[] = "launch";
inline constexpr char kUrl[] = "url";
}  // namespace url_launcher

// The main window.
//   ensureInitialized                  -> null
//   waitUntilReadyToShow               -> null, once the view sits in the main window
//   show, focus                        -> null
//   isFullScreen                       -> bool
//   setFullScreen {isFullScreen: bool} -> null
// Errors: no-window (the view is not in a window), invalid-argument.
namespace window_manager {
inline constexpr char kChannel[] = "qzx/window_manager";
inline constexpr char kEnsureInitialized[] = "ensureInitialized";
inline constexpr char kWaitUntilReadyToShow[] = "waitUntilReadyToShow";
inline constexpr char kShow[] = "show";
inline constexpr char kFocus[] = "focus";
inline constexpr char kIsFullScreen[] = "isFullScreen";
inline constexpr char kSetFullScreen[] = "setFullScreen";
inline constexpr char kIsFullScreenArgument[] = "isFullScreen";
}  // namespace window_manager

// The vendor's document database and its core: registered, never started. Any call answers the
// error "unavailable".
namespace vendor_database {
inline constexpr char kDocumentDatabaseChannel[] = "qzx/document_database";
inline constexpr char kDatabaseCoreChannel[] = "qzx/database_core";
inline constexpr char kUnavailable[] = "unavailable";
}  // namespace vendor_database

}  // namespace qzx::channels
