#pragma once

#include "engine/view_controller.h"

namespace qzx::host {

// Registers the native plugins with the engine, in their fixed order.
void registerPlugins(engine::Engine& engine);

}  // namespace qzx::host
