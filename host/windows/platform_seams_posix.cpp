// Desktops other than Windows: the program inherits its console, needs no COM, draws its title
// bar through the window system and has no theme value to read.
#include "host/windows/platform_seams.h"

namespace qzx::host::platform {

void attachParentConsole() {}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

void enableNonClientDpiScaling(QWidget*) {}

std::optional<quint32> readAppsUseLightTheme() { return std::nullopt; }

void setDarkTitleBar(QWidget*, bool) {}

}  // namespace qzx::host::platform
