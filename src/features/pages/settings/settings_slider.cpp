/*
 * Implements SettingsSlider and the accessibility view Qt gets for it. The constructor installs,
 * once per process, a factory that answers for SettingsSlider objects with
 * SettingsSliderAccessible, which reads and writes the slider only through its shown-unit helpers
 * (toShown, setShownValue, shownText). The constructor also styles the slider through
 * Responsive::follow, and sliderChange sends a value-change event in shown units whenever the
 * value moves.
 */
#include "features/pages/settings/settings_slider.h"

#include "configs/app_colors.h"
#include "features/theme/responsive.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QColor>

#include <cmath>

namespace qzx {

namespace settings_slider {

// The slider as accessibility clients see it: Qt's own would tell the fine steps.
class SettingsSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SettingsSliderAccessible(SettingsSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return slider()->shownText();
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override { return slider()->shownValue(); }
  // A value set by a client passes through setShownValue, so with 10 steps per unit a shown 300.5
  // becomes slider value 3005.
  void setCurrentValue(const QVariant& value) override { slider()->setShownValue(value.toDouble()); }
  QVariant maximumValue() const override { return slider()->toShown(slider()->maximum()); }
  QVariant minimumValue() const override { return slider()->toShown(slider()->minimum()); }
  // Range and step go through toShown too: a single step of 1 with 10 steps per unit reads as 0.1.
  QVariant minimumStepSize() const override { return slider()->toShown(slider()->singleStep()); }

 private:
  SettingsSlider* slider() const { return static_cast<SettingsSlider*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
  // The exact class name is compared, so a class derived from SettingsSlider reports its own name
  // and is left to Qt's other factories; nullptr means this factory does not answer.
  if (className != QLatin1String(SettingsSlider::staticMetaObject.className())) return nullptr;
  auto* slider = qobject_cast<SettingsSlider*>(object);
  return slider ? new SettingsSliderAccessible(slider) : nullptr;
}

}  // namespace settings_slider

SettingsSlider::SettingsSlider(int stepsPerUnit, std::function<QString(int)> shownText, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), stepsPerUnit_(stepsPerUnit), shownText_(std::move(shownText)) {
  // The static local runs the lambda only at the first construction, so the factory is installed
  // once however many sliders exist.
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&settings_slider::accessibleFor);
    return true;
  }();
  setCursor(Qt::PointingHandCursor);
  Responsive::follow(this, [this] {
    const int knob = Responsive::w(26);
    const int track = Responsive::w(6);
    setMinimumHeight(Responsive::w(40));
    // With w(26) = 26 and w(6) = 6, the handle margin is -(26 - 6) / 2 = -10 px, which centres the
    // 26 px knob on the 6 px groove, and radius 13 makes the knob round.
    setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: %1px; background: %2; border-radius: %3px; }"
                       "QSlider::sub-page:horizontal { background: %4; border-radius: %3px; }"
                       "QSlider::handle:horizontal { background: %4; width: %5px; height: %5px; margin: -%6px 0;"
                       " border-radius: %7px; }")
            .arg(track)
            .arg(QColor::fromRgba(AppColors::outline).name())
            .arg(track / 2)
            .arg(QColor::fromRgba(AppColors::accent).name())
            .arg(knob)
            .arg((knob - track) / 2)
            .arg(knob / 2));
  });
}

// Rounds to the nearest step: 300.54 with 10 steps per unit gives 3005.4, stored as 3005.
void SettingsSlider::setShownValue(double shown) { setValue(int(std::lround(shown * stepsPerUnit_))); }

void SettingsSlider::sliderChange(SliderChange change) {
  // Qt has just announced the new value in fine steps; announce it again as it is shown.
  if (change == SliderValueChange) {
    QAccessibleValueChangeEvent event(this, shownValue());
    QAccessible::updateAccessibility(&event);
  }
  QSlider::sliderChange(change);
}

}  // namespace qzx
