#pragma once

#include "engine/export.h"
#include "engine/plugin_registrar.h"

// The desktop's monitors: geometry, usable area, pixel ratio and DPI.
inline constexpr char kScreenInfoPluginName[] = "ScreenInfoPlugin";

extern "C" QZX_PLUGIN_EXPORT void qzx_screen_info_register(qzx::engine::PluginRegistrar* registrar);
