#include "host/windows/platform_seams.h"

namespace qzx::host::platform {

std::optional<bool> darkTitleBarFor(std::optional<quint32> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}

void applyTitleBarTheme(QWidget* window) {
  if (!window) return;
  if (const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme())) {
    setDarkTitleBar(window, *dark);
  }
}

}  // namespace qzx::host::platform
