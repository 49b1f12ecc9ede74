/*
 * Engine owns the application library and one registrar per plugin name; ViewController creates it
 * with the view, loads the library and queues its entry on the event loop. Teardown removes
 * registrars newest first, then detaches and deletes the view. Callbacks waiting for a frame are
 * handed off when frameDrawn fires and run on a later turn.
 */
#include "engine/view_controller.h"

#include "engine/app_binding.h"
#include "engine/app_entry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

namespace qzx::engine {

Engine::Engine(QWidget* view, QString assetsPath) : view_(view), assetsPath_(std::move(assetsPath)) {}

Engine::~Engine() {
  // Newest registrar first. The application library stays loaded: its code may still sit in
  // queued events, coroutine frames and static destructors, so unloading it is never safe.
  while (!registrars_.empty()) registrars_.pop_back();
}

PluginRegistrar* Engine::registrarForPlugin(const QString& pluginName) {
  for (const auto& registrar : registrars_) {
    if (registrar->pluginName() == pluginName) return registrar.get();
  }
  // A name not seen yet gets a new registrar appended, so pluginNames keeps first-request order.
  registrars_.push_back(std::make_unique<PluginRegistrar>(pluginName, view_, assetsPath_));
  return registrars_.back().get();
}

QStringList Engine::pluginNames() const {
  QStringList names;
  for (const auto& registrar : registrars_) names.append(registrar->pluginName());
  return names;
}

std::unique_ptr<ViewController> ViewController::create(int width, int height,
                                                       const Project& project, QString* error) {
  const auto fail = [error](const QString& text) -> std::unique_ptr<ViewController> {
    if (error) *error = text;
    return nullptr;
  };
  const QString path = project.applicationPath();
  if (!QFileInfo(path).isFile()) return fail(QStringLiteral("No application library at %1").arg(path));

  std::unique_ptr<ViewController> controller(new ViewController());
  auto view = new View(QSize(width, height));
  controller->view_ = view;
  controller->engine_.reset(new Engine(view, project.assetsPath()));
  QLibrary& library = controller->engine_->library_;
  library.setFileName(path);
  if (!library.load()) {
    // Deleting the view nulls view_, so the failed controller's destructor skips detach for a view
    // never attached.
    delete view;
    return fail(QStringLiteral("Cannot load %1: %2").arg(path, library.errorString()));
  }
  const auto entry = reinterpret_cast<QzxAppEntryFunction>(library.resolve(kQzxAppEntrySymbol));
  if (!entry) {
    delete view;
    return fail(QStringLiteral("%1 exports no %2").arg(path, QLatin1String(kQzxAppEntrySymbol)));
  }

  AppBinding::ensureInitialized().attach(view, project);
  // The connection ends with the view, which the controller's destructor deletes.
  QObject::connect(view, &View::frameDrawn, view, [raw = controller.get()] { raw->onFrameDrawn(); });
  // The entry runs once the host has finished its start (plugins registered, view placed).
  QMetaObject::invokeMethod(
      view, [entry] { entry(); }, Qt::QueuedConnection);
  return controller;
}

ViewController::~ViewController() {
  // Registrars first, removing plugin handlers while the application's widgets still exist; the
  // view then takes its content down with it.
  engine_.reset();
  if (view_) {
    AppBinding::ensureInitialized().detach(view_);
    delete view_.data();
  }
}

void ViewController::setNextFrameCallback(std::function<void()> callback) {
  if (callback) nextFrameCallbacks_.push_back(std::move(callback));
}

void ViewController::forceRedraw() {
  if (!view_) return;
  QMetaObject::invokeMethod(
      view_.data(), [view = view_] { if (view) view->drawFrame(); }, Qt::QueuedConnection);
}

void ViewController::onFrameDrawn() {
  if (nextFrameCallbacks_.empty() || !view_) return;
  // Run after the paint has finished, not inside it.
  QMetaObject::invokeMethod(
      view_.data(),
      [callbacks = std::exchange(nextFrameCallbacks_, {})] {
        for (const auto& callback : callbacks) callback();
      },
      Qt::QueuedConnection);
}

}  // namespace qzx::engine
