// The main window is the Qt top-level window itself.
#include "plugins/window_manager/main_window.h"

namespace qzx::window_manager {

// Nothing to save here: Qt's window state keeps what full screen replaces.
struct MainWindow::Saved {};

MainWindow::MainWindow() = default;
MainWindow::~MainWindow() = default;

void MainWindow::show(QWidget* window) {
  window->show();
  // Shown first, then raised above the other windows.
  window->raise();
}

void MainWindow::focus(QWidget* window, QWidget* view) {
  // The top-level window is activated before the view takes focus inside it.
  window->activateWindow();
  view->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainWindow::isFullScreen(QWidget* window) const { return window->isFullScreen(); }

void MainWindow::setFullScreen(QWidget* window, bool on) {
  const Qt::WindowStates state = window->windowState();
  // Only the full-screen bit changes: WindowMaximized turned on gives
  // WindowMaximized|WindowFullScreen, and turned off gives WindowMaximized again.
  window->setWindowState(on ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
}

}  // namespace qzx::window_manager
