#include "host/host_window.h"

#include "engine/screen_metrics.h"
#include "host/plugin_registrant.h"
#include "host/window_geometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWindow>

namespace qzx::host {

HostWindow::HostWindow() = default;

HostWindow::~HostWindow() {
  // beforeDestroy of a subclass cannot run from here any more; subclasses release their part in
  // their own destructor.
  closeWindow();
}

bool HostWindow::openWindow(const QString& title, QPoint origin, QSize size) {
  closeWindow();

  QScreen* screen = engine::screenNearest(origin);
  const QRect physical = scaledWindowRect(origin, size, engine::screenDpi(screen));
  const QRect geometry =
      deviceIndependentRect(physical, screen ? screen->devicePixelRatio() : 1.0);

  auto* window = new QWidget();
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setWindowTitle(title);
  window->winId();  // the native window exists from here on, still hidden
  // Origin and size are the outer window's, frame included, as the desktop counts them.
  const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
  window->move(geometry.topLeft());
  window->resize(geometry.width() - frame.left() - frame.right(),
                 geometry.height() - frame.top() - frame.bottom());
  window->installEventFilter(this);
  window_ = window;

  if (!afterCreate()) {
    closeWindow();
    return false;
  }
  return true;
}

bool HostWindow::presentWindow() {
  if (!window_) return false;
  const bool wasVisible = window_->isVisible();
  window_->show();
  return wasVisible;
}

void HostWindow::closeWindow() {
  if (!window_) return;
  beforeDestroy();
  QWidget* window = window_.data();
  window_ = nullptr;
  content_ = nullptr;
  window->removeEventFilter(this);
  delete window;
}

void HostWindow::attachContent(QWidget* content) {
  if (!window_ || !content) return;
  content_ = content;
  content->setParent(window_);
  content->setGeometry(clientArea());
  content->show();
  content->setFocus(Qt::OtherFocusReason);
}

QRect HostWindow::clientArea() const { return window_ ? window_->rect() : QRect(); }

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && handleEvent(event)) return true;
  return QObject::eventFilter(watched, event);
}

bool HostWindow::handleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // Closing destroys the window and, with it, the engine. Not from inside this event: the
      // close may come from the application's own widgets, which the engine's end deletes.
      window_->hide();
      QMetaObject::invokeMethod(this, [this] { closeWindow(); }, Qt::QueuedConnection);
      if (quitWhenClosed_) QCoreApplication::exit(0);
      return true;
    case QEvent::Resize:
      if (content_) content_->setGeometry(clientArea());
      return false;
    case QEvent::WindowActivate:
      if (content_) content_->setFocus(Qt::ActiveWindowFocusReason);
      return false;
    default:
      // A move to a monitor of another DPI is handled by Qt itself, which rescales the window.
      return false;
  }
}

EngineHostWindow::EngineHostWindow(engine::Project project) : project_(std::move(project)) {}

EngineHostWindow::~EngineHostWindow() { controller_.reset(); }

bool EngineHostWindow::afterCreate() {
  if (!HostWindow::afterCreate()) return false;
  const QRect area = clientArea();
  controller_.reset();
  controller_ =
      engine::ViewController::create(area.width(), area.height(), project_, &lastError_);
  if (!controller_ || !controller_->engine() || !controller_->view()) {
    controller_.reset();
    return false;
  }
  registerPlugins(*controller_->engine());
  attachContent(controller_->view());
  controller_->setNextFrameCallback([this] { presentWindow(); });
  controller_->forceRedraw();
  return true;
}

void EngineHostWindow::beforeDestroy() { controller_.reset(); }

}  // namespace qzx::host
