#pragma once

#include "engine/export.h"
#include "engine/plugin_registrar.h"

// Opens web, mail and phone links with the desktop's handler. Local files, programs and other
// schemes are refused, so text from outside cannot start anything on the machine.
inline constexpr char kUrlLauncherPluginName[] = "UrlLauncherPlugin";

extern "C" QZX_PLUGIN_EXPORT void qzx_url_launcher_register(qzx::engine::PluginRegistrar* registrar);
