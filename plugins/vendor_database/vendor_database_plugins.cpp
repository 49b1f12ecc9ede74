/*
 * Registers the two vendor database channels with one handler that answers every call with the
 * error "unavailable" and does nothing else.
 */
#include "plugins/vendor_database/vendor_database_plugins.h"

#include "plugins/channels.h"

using qzx::engine::MethodCall;
namespace ch = qzx::channels::vendor_database;

namespace {

// Any method name, arguments included, gets the same error.
void refuse(MethodCall call) {
  call.error(QLatin1String(ch::kUnavailable), QStringLiteral("The vendor kit is not started"));
}

}  // namespace

void qzx_document_database_register(qzx::engine::PluginRegistrar* registrar) {
  registrar->setMethodHandler(QLatin1String(ch::kDocumentDatabaseChannel), refuse);
}

void qzx_database_core_register(qzx::engine::PluginRegistrar* registrar) {
  registrar->setMethodHandler(QLatin1String(ch::kDatabaseCoreChannel), refuse);
}
