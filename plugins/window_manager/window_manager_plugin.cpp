/*
 * Answers method calls on the window manager channel by acting on the top-level window that holds
 * the engine's view. Registration hands the plugin to the registrar to keep and sends every call
 * on the channel to handle. A call that needs a window fails with "no-window" when the registrar
 * reports none. A wait-until-ready call made while the view exists but has no window is held. The
 * event filter installed on the view answers all held calls once a parent change leaves the view
 * inside a window.
 */
#include "plugins/window_manager/window_manager_plugin.h"

#include "plugins/channels.h"
#include "plugins/window_manager/main_window.h"

#include <QEvent>
#include <QWidget>

#include <vector>

using qzx::engine::MethodCall;
using qzx::engine::PluginRegistrar;
namespace ch = qzx::channels::window_manager;

namespace {

class WindowManagerPlugin : public QObject {
 public:
  explicit WindowManagerPlugin(PluginRegistrar* registrar) : registrar_(registrar) {
    if (QWidget* view = registrar_->view()) view->installEventFilter(this);
  }

  void handle(MethodCall call) {
    const QString& method = call.method();
    if (method == QLatin1String(ch::kEnsureInitialized)) {
      call.success();
    } else if (method == QLatin1String(ch::kWaitUntilReadyToShow)) {
      if (registrar_->window()) {
        call.success();
      } else if (!registrar_->view()) {
        noWindow(call);
      } else {
        // The call is moved into the list and answered later by eventFilter, when a ParentChange
        // on the view finds a window.
        waitingToShow_.push_back(std::move(call));
      }
    } else if (method == QLatin1String(ch::kShow)) {
      withWindow(std::move(call), [this](QWidget* window) { mainWindow_.show(window); });
    } else if (method == QLatin1String(ch::kFocus)) {
      withWindow(std::move(call), [this](QWidget* window) { mainWindow_.focus(window, registrar_->view()); });
    } else if (method == QLatin1String(ch::kIsFullScreen)) {
      QWidget* window = registrar_->window();
      if (!window) return noWindow(call);
      call.success(mainWindow_.isFullScreen(window));
    } else if (method == QLatin1String(ch::kSetFullScreen)) {
      const QVariant wanted = call.argument(QLatin1String(ch::kIsFullScreenArgument));
      // Only a real boolean passes, so an int or string value gets invalid-argument before the
      // window is touched.
      if (wanted.typeId() != QMetaType::Bool) {
        call.error(QLatin1String(qzx::engine::channel_errors::kInvalidArgument),
                   QStringLiteral("isFullScreen must be a boolean"));
        return;
      }
      // The flag is captured by value because the call, and with it its arguments, is moved into
      // withWindow.
      withWindow(std::move(call),
                 [this, on = wanted.toBool()](QWidget* window) { mainWindow_.setFullScreen(window, on); });
    } else {
      call.notImplemented();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ParentChange && watched == registrar_->view() &&
        registrar_->window()) {
      // std::exchange empties the list before answering, so each held call is answered once, even
      // if another ParentChange arrives later.
      for (MethodCall& call : std::exchange(waitingToShow_, {})) call.success();
    }
    // Returning false lets the view still receive every event it is sent.
    return false;
  }

 private:
  static void noWindow(MethodCall& call) {
    call.error(QStringLiteral("no-window"), QStringLiteral("The view is not in a window"));
  }

  template <typename Action>
  void withWindow(MethodCall call, Action action) {
    QWidget* window = registrar_->window();
    if (!window) return noWindow(call);
    action(window);
    call.success();
  }

  PluginRegistrar* registrar_;
  qzx::window_manager::MainWindow mainWindow_;
  std::vector<MethodCall> waitingToShow_;
};

}  // namespace

void qzx_window_manager_register(PluginRegistrar* registrar) {
  // The registrar keeps ownership, and the handler captures only the raw pointer it returns.
  auto* plugin = registrar->keep(std::make_unique<WindowManagerPlugin>(registrar));
  registrar->setMethodHandler(QLatin1String(ch::kChannel),
                              [plugin](MethodCall call) { plugin->handle(std::move(call)); });
}
