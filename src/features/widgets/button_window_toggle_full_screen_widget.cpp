#include "features/widgets/button_window_toggle_full_screen_widget.h"

#include "cores/providers/app_providers.h"
#include "engine/channels.h"
#include "plugins/channels.h"

#include <QPointer>

namespace {

QVariant fullScreenArguments(bool on) {
  return QVariantMap{{QString::fromLatin1(qzx::channels::window_manager::kIsFullScreenArgument), on}};
}

}  // namespace

ButtonWindowToggleFullScreenWidget::ButtonWindowToggleFullScreenWidget(ProviderContainer& container, QColor color,
                                                                       QWidget* parent)
    : IconButton(AppIcon::fullscreen, color, 24, parent), container_(container), color_(color) {
  setObjectName(QStringLiteral("ButtonWindowToggleFullScreenWidget"));
  container.watch(windowFullScreenProvider, this, [this](const AsyncValue<bool>& state) {
    fullScreen_ = state.state() == AsyncState::Data && *state.valueOrNone();
    setGlyph(fullScreen_ ? AppIcon::fullscreenExit : AppIcon::fullscreen, color_);
  });
  connect(this, &QToolButton::clicked, this, [this] { toggle(); });
}

QCoro::Task<> ButtonWindowToggleFullScreenWidget::toggle() {
  namespace wm = qzx::channels::window_manager;
  QPointer<ButtonWindowToggleFullScreenWidget> self(this);
  ProviderContainer* container = &container_;
  const QVariant arguments = fullScreenArguments(!fullScreen_);
  try {
    co_await qzx::engine::Messenger::instance().invoke(QString::fromLatin1(wm::kChannel),
                                                       QString::fromLatin1(wm::kSetFullScreen), arguments);
  } catch (const std::exception&) {
    // No window to change (or the manager refused): the icon keeps following the reported state.
  }
  if (!self) co_return;
  container->invalidate(windowFullScreenProvider);
}
