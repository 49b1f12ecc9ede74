/*
 * Reads the desktop's app theme from the current user's registry and sets a window's dark title
 * bar attribute to match.
 */
#include "host/windows/title_bar_theme.h"

#include "host/host_rules.h"

#include <dwmapi.h>

namespace qzx::host::win32 {

std::optional<std::uint32_t> readAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue,
                                      RRF_RT_REG_DWORD, nullptr, &value, &size);
  // A missing value or one that is not a DWORD ends here.
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

void applyTitleBarTheme(HWND window) {
  if (!window) return;
  const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme());
  // With no readable value, the title bar is left as the system draws it.
  if (!dark) return;
  const BOOL enabled = *dark ? TRUE : FALSE;
  DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enabled, sizeof(enabled));
}

}  // namespace qzx::host::win32
