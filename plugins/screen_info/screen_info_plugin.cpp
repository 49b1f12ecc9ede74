/*
 * Answers the screen channel from Qt's screen list: primaryScreen describes one screen or errors
 * when there is none, and screens describes all of them. Each description is a map built by
 * describe in the keys the channel names.
 */
#include "plugins/screen_info/screen_info_plugin.h"

#include "engine/screen_metrics.h"
#include "plugins/channels.h"

#include <QGuiApplication>
#include <QScreen>

using qzx::engine::MethodCall;
namespace ch = qzx::channels::screen_info;

namespace {

QVariantMap describe(const QScreen* screen) {
  const QRect area = screen->geometry();
  // availableGeometry leaves out the parts of the screen taken by taskbars and docks, giving the
  // visible values.
  const QRect usable = screen->availableGeometry();
  return {
      {QStringLiteral("name"), screen->name()},
      {QStringLiteral("primary"), screen == QGuiApplication::primaryScreen()},
      {QStringLiteral("x"), area.x()},
      {QStringLiteral("y"), area.y()},
      {QStringLiteral("width"), area.width()},
      {QStringLiteral("height"), area.height()},
      {QStringLiteral("visibleX"), usable.x()},
      {QStringLiteral("visibleY"), usable.y()},
      {QStringLiteral("visibleWidth"), usable.width()},
      {QStringLiteral("visibleHeight"), usable.height()},
      {QStringLiteral("devicePixelRatio"), screen->devicePixelRatio()},
      {QStringLiteral("dpi"), qzx::engine::screenDpi(screen)},
  };
}

void handle(MethodCall call) {
  if (call.method() == QLatin1String(ch::kPrimaryScreen)) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Qt can report no primary screen, for example with no monitor attached; that answers
    // no-screen rather than an empty map.
    if (!primary) {
      call.error(QStringLiteral("no-screen"), QStringLiteral("The desktop reports no screen"));
      return;
    }
    call.success(describe(primary));
  } else if (call.method() == QLatin1String(ch::kScreens)) {
    QVariantList screens;
    // With no screens the reply is an empty list, not an error.
    for (const QScreen* screen : QGuiApplication::screens()) screens.append(describe(screen));
    call.success(screens);
  } else {
    call.notImplemented();
  }
}

}  // namespace

void qzx_screen_info_register(qzx::engine::PluginRegistrar* registrar) {
  registrar->setMethodHandler(QLatin1String(ch::kChannel), handle);
}
