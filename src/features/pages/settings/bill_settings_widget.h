#pragma once

#include <QWidget>

namespace qzx {

class ProviderContainer;
class SwitchBox;
class ToggleSwitch;

// The bill section: the switch between the printer-text bill and the accented HTML bill, and
// below it the templates of the one or the paper and font of the other with their previews.
class BillSettingsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit BillSettingsWidget(ProviderContainer& container, QWidget* parent = nullptr);

  ToggleSwitch* htmlSwitch() const { return switch_; }
  // The template chooser or the HTML panel.
  QWidget* panel() const;

 private:
  ToggleSwitch* switch_ = nullptr;
  SwitchBox* panel_ = nullptr;
};

}  // namespace qzx
