#pragma once

#include "features/theme/app_label.h"

#include <functional>

namespace qzx {

// A section title of the settings screen, in semi-bold type.
class TitleSettingsWidget : public AppLabel {
  Q_OBJECT
 public:
  explicit TitleSettingsWidget(const QString& title, QWidget* parent = nullptr);

  // A section header: the title, and at the right the text button "Đặt lại" that calls reset.
  static QWidget* header(const QString& title, std::function<void()> reset);
};

}  // namespace qzx
