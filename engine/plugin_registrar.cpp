#include "engine/plugin_registrar.h"

namespace qzx::engine {

PluginRegistrar::PluginRegistrar(QString pluginName, QWidget* view, QString assetsPath)
    : pluginName_(std::move(pluginName)), view_(view), assetsPath_(std::move(assetsPath)) {}

PluginRegistrar::~PluginRegistrar() {
  // Handlers first, so nothing reaches a plugin object while it is being destroyed.
  for (const QString& channel : channels_) messenger().removeMethodHandler(channel, this);
  // Newest first, the reverse of creation.
  while (!objects_.empty()) objects_.pop_back();
}

QWidget* PluginRegistrar::window() const {
  if (!view_) return nullptr;
  QWidget* top = view_->window();
  return top == view_ ? nullptr : top;
}

void PluginRegistrar::setMethodHandler(const QString& channel, MethodHandler handler) {
  messenger().setMethodHandler(channel, std::move(handler), this);
  if (!channels_.contains(channel)) channels_.append(channel);
}

}  // namespace qzx::engine
