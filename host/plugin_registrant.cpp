/*
 * Keeps a fixed table of the native plugins, each a name with its registration entry, and connects
 * them to an engine. nativePlugins exposes the table as a read-only span. registerPlugins hands
 * registerNativePlugins a lookup that turns each plugin name into the engine's registrar for that
 * name.
 */
#include "host/plugin_registrant.h"

#include "host/host_rules.h"

#include "plugins/audio_player/audio_player_plugin.h"
#include "plugins/permission_handler/permission_handler_plugin.h"
#include "plugins/screen_info/screen_info_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/vendor_database/vendor_database_plugins.h"
#include "plugins/window_manager/window_manager_plugin.h"

namespace qzx::host {

namespace {

// Not constexpr: the entries of plugin libraries are imported, so their addresses are only known
// once the program is loaded.
const NativePlugin kPlugins[] = {
    {kAudioPlayerPluginName, qzx_audio_player_register},
    {kDocumentDatabasePluginName, qzx_document_database_register},
    {kDatabaseCorePluginName, qzx_database_core_register},
    {kPermissionHandlerPluginName, qzx_permission_handler_register},
    {kScreenInfoPluginName, qzx_screen_info_register},
    {kUrlLauncherPluginName, qzx_url_launcher_register},
    {kWindowManagerPluginName, qzx_window_manager_register},
};

}  // namespace

// The span views the static array itself, so it stays valid for the whole program and keeps the
// table's order.
std::span<const NativePlugin> nativePlugins() { return kPlugins; }

void registerPlugins(engine::Engine& engine) {
  // The name arrives as a Latin-1 C string and becomes a QString; the engine is captured by
  // reference.
  registerNativePlugins(
      [&](const char* name) { return engine.registrarForPlugin(QString::fromLatin1(name)); });
}

}  // namespace qzx::host
