#pragma once

#include "engine/export.h"
#include "engine/plugin_registrar.h"

// Permissions on the desktop: nothing to ask the user, every named permission is granted.
inline constexpr char kPermissionHandlerPluginName[] = "PermissionHandlerPlugin";

extern "C" QZX_PLUGIN_EXPORT void qzx_permission_handler_register(
    qzx::engine::PluginRegistrar* registrar);
