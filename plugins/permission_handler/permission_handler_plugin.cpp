/*
 * Answers the permission channel: request and status both reply "granted" for any non-empty
 * permission name, other methods are not implemented.
 */
#include "plugins/permission_handler/permission_handler_plugin.h"

#include "plugins/channels.h"

using qzx::engine::MethodCall;
namespace ch = qzx::channels::permission_handler;

namespace {

void handle(MethodCall call) {
  if (call.method() != QLatin1String(ch::kRequest) && call.method() != QLatin1String(ch::kStatus)) {
    call.notImplemented();
    return;
  }
  const QVariant permission = call.argument(QLatin1String(ch::kPermission));
  // A missing, non-text or empty name answers invalid-argument.
  if (permission.typeId() != QMetaType::QString || permission.toString().isEmpty()) {
    call.error(QLatin1String(qzx::engine::channel_errors::kInvalidArgument),
               QStringLiteral("A permission name is required"));
    return;
  }
  // No lookup by name: "location" and an unknown name get the same answer.
  call.success(QString::fromLatin1(ch::kGranted));
}

}  // namespace

void qzx_permission_handler_register(qzx::engine::PluginRegistrar* registrar) {
  registrar->setMethodHandler(QLatin1String(ch::kChannel), handle);
}
