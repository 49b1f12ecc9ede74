// The main window is the native top-level window that holds the view's widget: the Win32 host's
// window. Full screen takes the monitor without the frame and gives back the saved placement.
#include "plugins/window_manager/main_window.h"

#include <windows.h>

namespace qzx::window_manager {

namespace {

HWND topLevelOf(QWidget* window) { return GetAncestor(reinterpret_cast<HWND>(window->winId()), GA_ROOT); }

}  // namespace

// Set while the window is full screen: what it looked like before.
struct MainWindow::Saved {
  HWND window = nullptr;
  LONG_PTR style = 0;
  WINDOWPLACEMENT placement{};
};

MainWindow::MainWindow() = default;
MainWindow::~MainWindow() = default;

void MainWindow::show(QWidget* window) {
  const HWND top = topLevelOf(window);
  ShowWindow(top, SW_SHOW);
  BringWindowToTop(top);
}

void MainWindow::focus(QWidget* window, QWidget* view) {
  SetForegroundWindow(topLevelOf(window));
  SetFocus(reinterpret_cast<HWND>(window->winId()));
  view->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainWindow::isFullScreen(QWidget* window) const { return saved_ && saved_->window == topLevelOf(window); }

void MainWindow::setFullScreen(QWidget* window, bool on) {
  const HWND top = topLevelOf(window);
  if (on == isFullScreen(window)) return;
  if (on) {
    auto saved = std::make_unique<Saved>();
    saved->window = top;
    saved->style = GetWindowLongPtrW(top, GWL_STYLE);
    saved->placement.length = sizeof(WINDOWPLACEMENT);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetWindowPlacement(top, &saved->placement) ||
        !GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    SetWindowLongPtrW(top, GWL_STYLE, saved->style & ~WS_OVERLAPPEDWINDOW);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(top, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    saved_ = std::move(saved);
  } else {
    SetWindowLongPtrW(top, GWL_STYLE, saved_->style);
    SetWindowPlacement(top, &saved_->placement);
    SetWindowPos(top, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    saved_.reset();
  }
}

}  // namespace qzx::window_manager
