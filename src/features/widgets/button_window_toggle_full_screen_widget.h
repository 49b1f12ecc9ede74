#pragma once

#include "features/widgets/icon_button.h"

#include <qcoro/qcorotask.h>

namespace qzx {

class ProviderContainer;

// Toggles full screen of the main window through the window manager; the icon follows the
// window's state as the window manager reports it.
class ButtonWindowToggleFullScreenWidget : public IconButton {
  Q_OBJECT
 public:
  explicit ButtonWindowToggleFullScreenWidget(ProviderContainer& container, QColor color = Qt::white,
                                              QWidget* parent = nullptr);
  // The state the icon shows (not full screen while the state loads or could not be read).
  bool showsFullScreen() const { return fullScreen_; }

 private:
  QCoro::Task<> toggle();

  ProviderContainer& container_;
  QColor color_;
  bool fullScreen_ = false;
};

}  // namespace qzx
