#pragma once

#include <QSlider>
#include <QString>

#include <functional>

namespace qzx {

// The settings screen's slider: a thick track in the accent colour and a large knob for a finger.
// It moves in fine steps (tenths of a pixel, thousandths of an opacity) but speaks to
// accessibility clients in what the screen shows beside it: value, range and step in the shown
// unit (100 to 1000 px, 0 to 100 %), the shown text as its value text, and a value set over
// accessibility taken in that unit.
class SettingsSlider : public QSlider {
  Q_OBJECT
 public:
  // stepsPerUnit: slider steps in one shown unit; shownText: the text beside the slider for a
  // slider value.
  SettingsSlider(int stepsPerUnit, std::function<QString(int value)> shownText, QWidget* parent = nullptr);

  int stepsPerUnit() const { return stepsPerUnit_; }
  // The value in the shown unit (300.5 px, 15 %).
  double shownValue() const { return toShown(value()); }
  void setShownValue(double shown);
  double toShown(int value) const { return double(value) / stepsPerUnit_; }
  // The text beside the slider ("300", "15%").
  QString shownText() const { return shownText_(value()); }

 protected:
  void sliderChange(SliderChange change) override;

 private:
  int stepsPerUnit_;
  std::function<QString(int)> shownText_;
};

}  // namespace qzx
