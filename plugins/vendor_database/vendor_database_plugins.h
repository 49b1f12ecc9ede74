#pragma once

#include "engine/plugin_registrar.h"

// The vendor's document database and its core. The application never starts the vendor kit, so
// these register their channels and receive nothing; a call all the same is refused, never run.
inline constexpr char kDocumentDatabasePluginName[] = "DocumentDatabasePlugin";
inline constexpr char kDatabaseCorePluginName[] = "DatabaseCorePlugin";

void qzx_document_database_register(qzx::engine::PluginRegistrar* registrar);
void qzx_database_core_register(qzx::engine::PluginRegistrar* registrar);
