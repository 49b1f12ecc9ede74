#pragma once

#include "features/theme/app_label.h"

namespace qzx {

// A preview caption of the settings screen, in medium-weight type.
class SubTitleSettingsWidget : public AppLabel {
  Q_OBJECT
 public:
  explicit SubTitleSettingsWidget(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace qzx
