#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace qzx::host::win32 {

inline constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";
// The desktop window manager's immersive dark-mode attribute of a window.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The current user's "AppsUseLightTheme" value; none when it is missing or not a 32-bit number.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Dark title bar for a dark desktop, light otherwise; nothing when the value cannot be read.
void applyTitleBarTheme(HWND window);

}  // namespace qzx::host::win32
