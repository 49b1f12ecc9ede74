/*
 * Answers the link channel: canLaunch tells whether a text is an accepted link, launch opens an
 * accepted link with the desktop's handler. Both share isLaunchableUrl, so what canLaunch accepts
 * is exactly what launch opens.
 */
#include "plugins/url_launcher/url_launcher_plugin.h"

#include "plugins/channels.h"

#include <QDesktopServices>
#include <QUrl>

using qzx::engine::MethodCall;
namespace ch = qzx::channels::url_launcher;

namespace {

bool isLaunchableUrl(const QUrl& url) {
  // Relative texts such as "page.html" are refused before the scheme is read.
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    return !url.host().isEmpty();
  }
  if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) {
    // "mailto:" with nothing after it has an empty path and is refused.
    return !url.path().isEmpty();
  }
  return false;
}

void handle(MethodCall call) {
  const bool launch = call.method() == QLatin1String(ch::kLaunch);
  if (!launch && call.method() != QLatin1String(ch::kCanLaunch)) {
    call.notImplemented();
    return;
  }
  const QVariant text = call.argument(QLatin1String(ch::kUrl));
  if (text.typeId() != QMetaType::QString) {
    call.error(QLatin1String(qzx::engine::channel_errors::kInvalidArgument),
               QStringLiteral("A url text is required"));
    return;
  }
  // In strict mode a malformed text gives an invalid URL instead of a corrected one, and
  // isLaunchableUrl refuses it.
  const QUrl url(text.toString(), QUrl::StrictMode);
  const bool allowed = isLaunchableUrl(url);
  if (!launch) {
    call.success(allowed);
    return;
  }
  if (!allowed) {
    call.error(QStringLiteral("unsupported-url"),
               QStringLiteral("Only http, https, mailto and tel links are opened"));
    return;
  }
  // The reply is openUrl's result, so a desktop that declines answers false, not an error.
  call.success(QDesktopServices::openUrl(url));
}

}  // namespace

void qzx_url_launcher_register(qzx::engine::PluginRegistrar* registrar) {
  registrar->setMethodHandler(QLatin1String(ch::kChannel), handle);
}
