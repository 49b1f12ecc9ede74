#include "host/host_rules.h"

#include <cstdlib>

namespace qzx::host {

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}

PluginTrace::PluginTrace() {
  // Binary, so that the lines end alike on every system.
#ifdef _WIN32
  // The wide forms, so that a path outside the system's code page works too.
  if (const wchar_t* path = _wgetenv(L"QZX_PLUGIN_TRACE"); path && *path) file_ = _wfopen(path, L"wb");
#else
  if (const char* path = std::getenv("QZX_PLUGIN_TRACE"); path && *path) file_ = std::fopen(path, "wb");
#endif
}

PluginTrace::~PluginTrace() {
  if (file_) std::fclose(file_);
}

void PluginTrace::registered(const char* pluginName) {
  if (!file_) return;
  std::fprintf(file_, "%s\n", pluginName);
  std::fflush(file_);
}

}  // namespace qzx::host
