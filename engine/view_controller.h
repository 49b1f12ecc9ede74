#pragma once

#include "engine/export.h"
#include "engine/plugin_registrar.h"
#include "engine/project.h"
#include "engine/view.h"

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qzx::engine {

// The loaded application and the plugins registered with it.
class QZX_ENGINE_API Engine {
 public:
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One registrar per plugin name, created at its first request.
  PluginRegistrar* registrarForPlugin(const QString& pluginName);
  // Plugin names in the order their registrars were first requested.
  QStringList pluginNames() const;

  QString applicationPath() const { return library_.fileName(); }

 private:
  friend class ViewController;
  Engine(QWidget* view, QString assetsPath);

  QLibrary library_;
  QPointer<QWidget> view_;
  QString assetsPath_;
  std::vector<std::unique_ptr<PluginRegistrar>> registrars_;
};

// Creates the engine for a project, runs the application's entry and owns the view that the host
// places in its window. Destroying the controller shuts the engine down: plugins first, then the
// application's widgets with the view.
class QZX_ENGINE_API ViewController {
 public:
  // Loads the project's application library and resolves its entry. The entry runs on the next
  // turn of the UI event loop, after the host has registered its plugins. Returns null and sets
  // `error` when the library is missing, cannot be loaded or has no entry.
  static std::unique_ptr<ViewController> create(int width, int height, const Project& project,
                                                QString* error = nullptr);
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  Engine* engine() const { return engine_.get(); }
  View* view() const { return view_; }

  // Runs `callback` once, after the next frame has been drawn.
  void setNextFrameCallback(std::function<void()> callback);
  // Draws a frame on the next turn of the event loop even if nothing changed.
  void forceRedraw();

 private:
  ViewController() = default;
  void onFrameDrawn();

  std::unique_ptr<Engine> engine_;
  QPointer<View> view_;
  std::vector<std::function<void()>> nextFrameCallbacks_;
};

}  // namespace qzx::engine
