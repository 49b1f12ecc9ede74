#pragma once

#include <QWidget>

#include <memory>

namespace qzx::window_manager {

// The main window as the desktop sees it, given the top-level widget that holds the engine's
// view. Where the host places that widget inside a native window of its own (the Win32 host),
// showing, focusing and full screen act on that native window.
class MainWindow {
 public:
  MainWindow();
  ~MainWindow();

  void show(QWidget* window);
  void focus(QWidget* window, QWidget* view);
  bool isFullScreen(QWidget* window) const;
  // Only the full-screen state changes: a maximised window comes back maximised.
  void setFullScreen(QWidget* window, bool on);

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace qzx::window_manager
