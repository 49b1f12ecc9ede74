#pragma once

#include "engine/channels.h"
#include "engine/export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace qzx::engine {

// What a plugin gets at registration: the channels, the engine's view (and through it the main
// window), and the assets folder. Handlers installed and objects added through a registrar live
// exactly as long as it does: the engine destroys its registrars when it shuts down.
class QZX_ENGINE_API PluginRegistrar {
 public:
  PluginRegistrar(QString pluginName, QWidget* view, QString assetsPath);
  ~PluginRegistrar();
  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  const QString& pluginName() const { return pluginName_; }
  Messenger& messenger() const { return Messenger::instance(); }
  // The engine's view; none for an engine without one.
  QWidget* view() const { return view_; }
  // The top-level window that holds the view, once the host has placed it in one.
  QWidget* window() const;
  const QString& assetsPath() const { return assetsPath_; }

  void setMethodHandler(const QString& channel, MethodHandler handler);
  QStringList channels() const { return channels_; }

  // Keeps a plugin object alive for the registrar's lifetime.
  template <typename T>
  T* keep(std::unique_ptr<T> object) {
    T* raw = object.get();
    objects_.push_back(std::unique_ptr<QObject>(std::move(object)));
    return raw;
  }

 private:
  QString pluginName_;
  QPointer<QWidget> view_;
  QString assetsPath_;
  QStringList channels_;
  std::vector<std::unique_ptr<QObject>> objects_;
};

}  // namespace qzx::engine
