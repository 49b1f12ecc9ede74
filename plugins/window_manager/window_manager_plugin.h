#pragma once

#include "engine/export.h"
#include "engine/plugin_registrar.h"

// The main window (the top-level window that holds the engine's view): show, focus, full screen.
inline constexpr char kWindowManagerPluginName[] = "WindowManagerPlugin";

extern "C" QZX_PLUGIN_EXPORT void qzx_window_manager_register(
    qzx::engine::PluginRegistrar* registrar);
