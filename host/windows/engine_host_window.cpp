/*
 * Puts the engine inside the Windows main window. afterCreate builds a view controller sized to
 * the client area, registers the plugins and attaches the view. handleMessage offers each message
 * to the controller before the base window acts on it.
 */
#include "host/windows/engine_host_window.h"

#include "host/host_rules.h"

namespace qzx::host::win32 {

EngineHostWindow::EngineHostWindow(EngineProject project) : project_(std::move(project)) {}

EngineHostWindow::~EngineHostWindow() = default;

LRESULT EngineHostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (controller_) {
    if (const std::optional<LRESULT> result =
            controller_->handleTopLevelWindowMessage(window, message, wparam, lparam)) {
      return *result;
    }
    // A font change the engine did not claim is still passed to the base handling once fonts are
    // reloaded.
    if (message == WM_FONTCHANGE) controller_->reloadSystemFonts();
  }
  return Win32Window::handleMessage(window, message, wparam, lparam);
}

bool EngineHostWindow::afterCreate() {
  if (!Win32Window::afterCreate()) return false;

  const RECT area = clientArea();
  // Drops a controller from an earlier open first, so two engines never exist at once.
  controller_.reset();
  controller_ = createEngineViewController(area.right - area.left, area.bottom - area.top, project_);
  // Without an engine or a view window there is nothing to show, so opening fails and the
  // controller is released.
  if (!controller_ || !controller_->hasEngine() || !controller_->viewWindow()) {
    controller_.reset();
    return false;
  }

  registerNativePlugins([&](const char* name) { return controller_->registrarForPlugin(name); });
  attachContent(controller_->viewWindow());
  // The window stays hidden until the first frame; the forced redraw ensures that frame comes even
  // when nothing changed.
  controller_->setNextFrameCallback([this] { presentWindow(); });
  controller_->forceRedraw();
  return true;
}

void EngineHostWindow::beforeDestroy() { controller_.reset(); }

}  // namespace qzx::host::win32
