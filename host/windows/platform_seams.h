#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;

// Steps of the start that only Windows has. Each platform supplies them in its own source file
// (platform_seams_<platform>.cpp); elsewhere they do nothing. The theme rule is shared.
namespace qzx::host::platform {

// A program started from a console writes to that console; one started by a debugger without a
// console gets a new one. Nothing otherwise.
void attachParentConsole();

// COM for the UI thread (single-threaded apartment), for as long as the object lives.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_ = false;
};

// Lets the system scale the title bar and borders with the monitor's DPI, where it can.
void enableNonClientDpiScaling(QWidget* window);

// The desktop's per-user "AppsUseLightTheme" value; none when it cannot be read.
std::optional<quint32> readAppsUseLightTheme();
void setDarkTitleBar(QWidget* window, bool dark);

// Whether the title bar should be dark for a theme value: 0 means a dark desktop. None leaves the
// title bar as the system draws it.
std::optional<bool> darkTitleBarFor(std::optional<quint32> appsUseLightTheme);

// Reads the theme value and applies it to the window's title bar; nothing when it cannot be read.
void applyTitleBarTheme(QWidget* window);

}  // namespace qzx::host::platform
