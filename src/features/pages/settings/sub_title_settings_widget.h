#pragma once

#include <QLabel>

namespace qzx {

// A preview caption of the settings screen, in medium-weight type.
class SubTitleSettingsWidget : public QLabel {
  Q_OBJECT
 public:
  explicit SubTitleSettingsWidget(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace qzx
