#pragma once

#include <QAbstractButton>

namespace qzx {

// An on/off switch: a rounded track with a knob, green when on. A press flips it and emits
// toggled(bool); setChecked from code shows a value without a signal being asked for.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  // `name` is what an accessibility client reads (the title of the row the switch governs).
  explicit ToggleSwitch(const QString& name, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qzx
