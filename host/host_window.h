#pragma once

#include "engine/project.h"
#include "engine/view_controller.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace qzx::host {

// A top-level window object: at most one window at a time, created by openWindow, with one
// content widget that fills it.
class HostWindow : public QObject {
 public:
  HostWindow();
  ~HostWindow() override;

  // Origin and size in logical units (96 per inch), scaled by the DPI of the monitor nearest to
  // the origin. The window is created hidden. Fails, leaving no window, when afterCreate fails.
  bool openWindow(const QString& title, QPoint origin, QSize size);
  // Shows the window in its normal state; answers whether it was visible before.
  bool presentWindow();
  // Runs beforeDestroy and destroys the window, if any.
  void closeWindow();
  // Makes `content` the child that fills the client area, and gives it the keyboard focus.
  void attachContent(QWidget* content);
  void setQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
  QRect clientArea() const;
  QWidget* window() const { return window_; }

 protected:
  // Events of the window; true when handled.
  virtual bool handleEvent(QEvent* event);
  virtual bool afterCreate() { return true; }
  virtual void beforeDestroy() {}

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> content_;
  bool quitWhenClosed_ = false;
};

// The main window with the engine inside: creates the view controller for the project, registers
// the plugins, places the view and shows the window with the application's first frame.
class EngineHostWindow : public HostWindow {
 public:
  explicit EngineHostWindow(engine::Project project);
  ~EngineHostWindow() override;

  engine::ViewController* controller() const { return controller_.get(); }
  // Why the last afterCreate failed.
  QString lastError() const { return lastError_; }

 protected:
  bool afterCreate() override;
  void beforeDestroy() override;

 private:
  engine::Project project_;
  std::unique_ptr<engine::ViewController> controller_;
  QString lastError_;
};

}  // namespace qzx::host
