#pragma once

// Rules of the host program that the portable host and the Win32 host share. No Qt and no
// Win32 here: both hosts and their tests build this.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qzx::engine {
class PluginRegistrar;
}

namespace qzx::host {

// The main window: title, origin and size in logical units (96 per inch).
inline constexpr char kMainWindowTitle[] = "Kestrow QZX";
inline constexpr int kMainWindowX = 10;
inline constexpr int kMainWindowY = 10;
inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 720;

// A logical length in physical pixels on a monitor of `dpi` dots per inch: multiplied by
// dpi / 96 and truncated toward zero. Integer arithmetic keeps it exact (1280 * 120 / 96 is
// 1600, not 1599.99...).
constexpr int scaleLogicalUnit(int value, int dpi) {
  return static_cast<int>(static_cast<std::int64_t>(value) * dpi / 96);
}

// Whether the title bar should be dark for the desktop's "AppsUseLightTheme" value: 0 means a
// dark desktop. None (the value could not be read) leaves the title bar as the system draws it.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

// The entry-point arguments from the process's arguments: the first (the program's own path) is
// dropped and each of the others converted to UTF-8 by `toUtf8`, which gives an empty text for
// one it cannot convert.
template <typename Argument, typename ToUtf8>
std::vector<std::string> entryArgumentsFrom(int count, const Argument* arguments, ToUtf8 toUtf8) {
  std::vector<std::string> converted;
  if (count <= 1 || !arguments) return converted;
  converted.reserve(static_cast<std::size_t>(count - 1));
  for (int i = 1; i < count; ++i) converted.push_back(arguments[i] ? toUtf8(arguments[i]) : std::string());
  return converted;
}

// A native plugin: its name and its registration entry, which takes the engine's registrar.
struct NativePlugin {
  const char* name;
  void (*registerPlugin)(engine::PluginRegistrar* registrar);
};

// The native plugins in the order they are registered. Defined where the plugins are linked.
std::span<const NativePlugin> nativePlugins();

// A test hook: when the environment variable QZX_PLUGIN_TRACE names a file, the names of the
// registered plugins are written there, one a line, in the order of registration.
class PluginTrace {
 public:
  PluginTrace();
  ~PluginTrace();
  void registered(const char* pluginName);

 private:
  std::FILE* file_ = nullptr;
};

// Hands each native plugin, in order, the registrar that `registrarFor(name)` gets from the engine.
template <typename RegistrarFor>
void registerNativePlugins(RegistrarFor&& registrarFor) {
  PluginTrace trace;
  for (const NativePlugin& plugin : nativePlugins()) {
    plugin.registerPlugin(registrarFor(plugin.name));
    trace.registered(plugin.name);
  }
}

}  // namespace qzx::host
