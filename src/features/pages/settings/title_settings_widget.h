#pragma once

#include <QLabel>

#include <functional>

namespace qzx {

// A section title of the settings screen, in semi-bold type.
class TitleSettingsWidget : public QLabel {
  Q_OBJECT
 public:
  explicit TitleSettingsWidget(const QString& title, QWidget* parent = nullptr);

  // A section header: the title, and at the right the text button "Đặt lại" that calls reset.
  static QWidget* header(const QString& title, std::function<void()> reset);
};

}  // namespace qzx
