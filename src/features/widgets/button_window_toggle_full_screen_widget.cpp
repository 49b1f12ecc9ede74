/*
 * Provides a button that switches the main window in and out of full screen. The constructor
 * watches the full-screen provider to set the glyph and accessible name. A click starts toggle,
 * which asks the window manager for the opposite of the shown state. It then invalidates the
 * provider, so the icon follows the reported state rather than the request.
 */
#include "features/widgets/button_window_toggle_full_screen_widget.h"

#include "cores/services/plugin_clients.h"
#include "features/providers/app_providers.h"

#include <QPointer>

namespace qzx {

ButtonWindowToggleFullScreenWidget::ButtonWindowToggleFullScreenWidget(ProviderContainer& container, QColor color,
                                                                       QWidget* parent)
    : IconButton(AppIcon::fullscreen, color, QStringLiteral("Toàn màn hình"), 24, parent), container_(container), color_(color) {
  setObjectName(QStringLiteral("ButtonWindowToggleFullScreenWidget"));
  container.watch(windowFullScreenProvider, this, [this](const AsyncValue<bool>& state) {
    // Loading and error states both count as not full screen.
    fullScreen_ = state.state() == AsyncState::Data && *state.valueOrNone();
    setGlyph(fullScreen_ ? AppIcon::fullscreenExit : AppIcon::fullscreen, color_);
    setAccessibleName(fullScreen_ ? QStringLiteral("Thoát toàn màn hình") : QStringLiteral("Toàn màn hình"));
  });
  connect(this, &QToolButton::clicked, this, [this] { toggle(); });
}

QCoro::Task<> ButtonWindowToggleFullScreenWidget::toggle() {
  // The widget can be destroyed while the request is awaited, so a guarded pointer and a copied
  // container pointer replace any later use of this.
  QPointer<ButtonWindowToggleFullScreenWidget> self(this);
  ProviderContainer* container = &container_;
  const bool on = !fullScreen_;
  try {
    co_await WindowManagerClient::setFullScreen(on);
  } catch (const std::exception&) {
    // No window to change (or the manager refused): the icon keeps following the reported state.
  }
  // Stops if the widget was destroyed during the await.
  if (!self) co_return;
  // Runs after a failure too, so the state is always read again.
  container->invalidate(windowFullScreenProvider);
}

}  // namespace qzx
